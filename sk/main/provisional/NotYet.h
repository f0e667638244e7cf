// Stand-ins for modules that are not in the product yet log once that they
// were reached.
#pragma once
#include "base/rtl/Log.h"

#define NOT_YET(name)                                                        \
    do {                                                                     \
        static bool s_logged;                                                \
        if (!s_logged) {                                                     \
            s_logged = true;                                                 \
            LogMsg(1, "%s: not in this build yet", name);                   \
        }                                                                    \
    } while (0)
