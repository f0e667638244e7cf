// Stand-in of the downloader's splash window until the downloader lands:
// there is no splash to close. Logs once.
#include "sk/download/Download.h"
#include "sk/main/provisional/NotYet.h"

void DownloadCloseSplash() { NOT_YET("DownloadCloseSplash"); }
