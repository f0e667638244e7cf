// Stand-in of the downloader's splash window until the downloader lands:
// there is no splash to close.
#include "sk/download/Download.h"

void DownloadCloseSplash() {}
