// The loopback game server's promotion notice: the character row 185,
// which carries no words; the client shows it as the countdown promotion
// with its flag set ({row 0, 0 seconds, flag 1}: the account's promotion,
// or row 0 when the account has none) in the corner of the game view. The
// server sends it on a "promotion" line and, with --promotion-at MS, MS
// after each join (make run: 30 s). The texts are strings of the
// development archive (tools/make-dev-archive.py, promotion_strings).
#pragma once
#include "GcTestRecord.h"

#include <cstdint>

constexpr uint32_t GC_LOOPBACK_PROMOTION_NOTICE = 185;
constexpr uint32_t GC_LOOPBACK_PROMOTION_NEVER  = 0xFFFFFFFF;

inline CGcRecord GcLoopbackPromotionNotice() { return CGcRecord(GC_LOOPBACK_PROMOTION_NOTICE); }
