// The data archive's installation from the game's discs. The installer
// records the folder of the first disc; each disc carries a description
// "..\CDROM.ini" beside that folder (section "CDROM"):
//   Bytes   = bytes of this disc's archive, bytes of the whole series
//   Disc    = number of this disc (1 = first), number of discs in the series
//   Chapter = chapter (edition) number of the series
// and its archive: the short name, the disc number when it is 2 or more,
// ".dat". The first description read fixes the series; a disc whose number
// or chapter is not the one asked for, or whose sizes do not fit the series,
// is refused and asked for again. The copy's progress is the whole series'
// percentage, set at most every 500 ms (and always at a disc's end).
//
// DnDiscInstall holds the order of the steps; what it asks of the files, the
// windows, the registry and the clock is virtual so that tests put a
// recording disc drive in its place.
#pragma once
#include <cstdint>

struct DnDiscDescription {
    uint32_t discBytes;
    uint32_t seriesBytes;
    uint32_t disc;
    uint32_t discs;
    uint32_t chapter;
};

// More discs than this in one description are refused (the loop over the
// discs is bounded by our own limit, not by the file).
constexpr uint32_t DN_DISC_MAX = 16;
constexpr uint32_t DN_DISC_PROGRESS_MS = 500;

class DnDiscInstall {
public:
    virtual ~DnDiscInstall() = default;
    // 1 when done or nothing to do, 0 when the user cancelled.
    uint32_t Run();
    // The copy's progress for the disc being copied (done and total bytes of
    // its archive); 0 once the window is gone (the copy stops).
    uint32_t CopyProgress(uint64_t done, uint64_t total);

    // The series' percentage for a disc's progress (clamped to 100).
    static uint32_t Percent(uint64_t done, uint64_t total, uint32_t discBytes, uint64_t startOffset,
                            uint32_t seriesBytes);

protected:
    // The recorded disc source folder; false when none.
    virtual bool     GetSource() = 0;
    virtual void     OpenWindow() = 0;
    virtual void     CloseWindow() = 0;
    // The description of the disc now in the drive; false when unreadable.
    virtual bool     ReadDescription(DnDiscDescription* out) = 0;
    // Opens disc's archive for reading; false when it cannot.
    virtual bool     OpenDisc(uint32_t disc) = 0;
    // Copies the open disc's files (calling CopyProgress), then closes it;
    // false when cancelled.
    virtual bool     CopyDisc() = 0;
    // Asks for the disc; false when the window was closed (cancel).
    virtual bool     AskForDisc(uint32_t disc) = 0;
    virtual void     SetPercent(uint32_t percent) = 0;
    // Pumps the window's messages; false once it is gone.
    virtual bool     Pump() = 0;
    virtual void     RecordChapter(uint32_t chapter) = 0;
    virtual uint32_t Now() = 0;

private:
    bool ReadDisc(uint32_t disc, DnDiscDescription* series, bool* haveSeries, DnDiscDescription* got);

    uint32_t m_discBytes = 0;
    uint32_t m_seriesBytes = 0;
    uint64_t m_startOffset = 0;
    uint32_t m_lastProgress = 0;
    bool     m_progressed = false;
    bool     m_open = false;
};
