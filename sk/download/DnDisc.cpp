// The order of the disc installation's steps (see DnDisc.h).
#include "sk/download/DnDisc.h"
#include "base/rtl/Log.h"

// Installs a series of discs in order: Run gets a fitting description, opens that disc's archive,
// copies it and adds its size to m_startOffset before going on. The first description accepted
// here fixes the series, so disc 3 of 2 is refused. ReadDisc holds each disc to that series and
// asks again until one fits or the user cancels. During a copy CopyProgress updates the window and
// records in m_open whether it still exists, which ends both the copy and Run.
static bool SeriesIsSound(const DnDiscDescription& d) {
    return d.seriesBytes && d.discs && d.discs <= DN_DISC_MAX && d.disc && d.disc <= d.discs;
}

// With 600 bytes done before and half of a 400-byte disc copied, a series of 1000 gives 80.
// Fractions are cut off, and a zero total counts as a finished disc.
uint32_t DnDiscInstall::Percent(uint64_t done, uint64_t total, uint32_t discBytes, uint64_t startOffset,
                                uint32_t seriesBytes) {
    if (!seriesBytes)
        return 100;
    double part = total ? (double)done / (double)total : 1.0;
    if (part > 1.0)
        part = 1.0;
    double percent = (part * discBytes + (double)startOffset) * 100.0 / seriesBytes;
    return percent >= 100.0 ? 100 : (uint32_t)percent;
}

bool DnDiscInstall::ReadDisc(uint32_t disc, DnDiscDescription* series, bool* haveSeries, DnDiscDescription* got) {
    for (;;) {
        DnDiscDescription d = {};
        if (!ReadDescription(&d)) {
            LogMsg(1, "Disc %u: no disc description", disc);
        } else if (!*haveSeries && !SeriesIsSound(d)) {
            LogMsg(2, "Disc %u: description of %u discs, disc %u, %u bytes refused", disc, d.discs, d.disc,
                   d.seriesBytes);
        } else {
            if (!*haveSeries) {
                *series = d;
                *haveSeries = true;
            }
            // Cannot wrap, as no accepted disc exceeds what was left.
            uint64_t left = series->seriesBytes - m_startOffset;
            // The last disc must fill the remainder exactly: 1000 in all after 600 requires 400.
            bool     last = disc == series->discs;
            if (d.disc != disc || d.chapter != series->chapter) {
                LogMsg(1, "Disc %u asked for, disc %u of chapter %u found", disc, d.disc, d.chapter);
            } else if (d.discBytes > left || (last && d.discBytes != left)) {
                LogMsg(2, "Disc %u: %u bytes do not fit the series' %u", disc, d.discBytes, series->seriesBytes);
            } else {
                *got = d;
                return true;
            }
        }
        if (!AskForDisc(disc))
            return false;
    }
}

uint32_t DnDiscInstall::Run() {
    if (!GetSource())
        return 1;
    OpenWindow();
    DnDiscDescription series = {};
    bool              haveSeries = false;
    bool              cancelled = false;
    m_startOffset = 0;
    m_open = true;
    for (uint32_t disc = 1; !cancelled; ++disc) {
        DnDiscDescription got = {};
        if (!ReadDisc(disc, &series, &haveSeries, &got)) {
            cancelled = true;
            break;
        }
        while (!OpenDisc(disc)) {
            LogMsg(1, "Disc %u: its archive cannot be opened", disc);
            if (!AskForDisc(disc)) {
                cancelled = true;
                break;
            }
        }
        if (cancelled)
            break;
        m_discBytes = got.discBytes;
        m_seriesBytes = series.seriesBytes;
        // Makes the first report of each disc show at once, whatever the time since the last.
        m_progressed = false;
        if (!CopyDisc() || !m_open) {
            cancelled = true;
            break;
        }
        m_startOffset += got.discBytes;
        if (disc >= series.discs) {
            // Reached only after the last disc is copied, so a canceled series records no chapter.
            RecordChapter(series.chapter);
            break;
        }
    }
    CloseWindow();
    return cancelled ? 0 : 1;
}

uint32_t DnDiscInstall::CopyProgress(uint64_t done, uint64_t total) {
    uint32_t now = Now();
    // The unsigned difference stays right when the clock wraps.
    if (!m_progressed || done >= total || now - m_lastProgress >= DN_DISC_PROGRESS_MS) {
        m_progressed = true;
        m_lastProgress = now;
        SetPercent(Percent(done, total, m_discBytes, m_startOffset, m_seriesBytes));
        m_open = Pump();
    }
    return m_open ? 1 : 0;
}
