// The loopback server's books, in the item client's reading
// (sk/item/cli/ItemCli.h): after the join the backpack holds a bound book
// (book 7, page 1 in it) with the items of its pages 3 and 5 beside it, a
// cipher (book 12, empty) with a page item for its slots 4 to 6, and a note
// (book 13). Using one of the books (item message 132) opens it (row 345
// {item, sound}); putting a page in (108 {book, page item, slot}) takes the
// page item out of the bag and answers with the book's new mask (its detail
// row 356); taking one out (109 {book, slot, bag, bag slot}) clears the slot
// and puts its page item back into the backpack; the book's own action (107)
// is noted. Each request writes one "book: ..." line.
#pragma once
#include "GcLoopbackCollector.h"
#include "GcLoopbackItems.h"
#include "GcTestRecord.h"

#include "sk/item/cli/ItemCli.h"

#include <cstdio>
#include <map>
#include <string>

constexpr uint32_t GC_LOOPBACK_BOOK = 0x4f0, GC_LOOPBACK_BOOK_PAGE_3 = 0x4f1, GC_LOOPBACK_BOOK_PAGE_5 = 0x4f2,
                   GC_LOOPBACK_CIPHER = 0x4f3, GC_LOOPBACK_CIPHER_PAGE = 0x4f4, GC_LOOPBACK_NOTE = 0x4f5;
constexpr uint32_t GC_LOOPBACK_BOOK_NUMBER = 7, GC_LOOPBACK_CIPHER_NUMBER = 12, GC_LOOPBACK_NOTE_NUMBER = 13;
constexpr uint32_t GC_LOOPBACK_BOOK_FIRST_SLOT = 8;   // backpack slots 8 .. 13
// Books are usable items used at once (type 9, flag 0x1000000: a double
// click sends 132 {item}); page items are plain materials (type 21).
constexpr uint32_t GC_LOOPBACK_TYPE_BOOK = 9, GC_LOOPBACK_TYPE_BOOK_PAGE = 21, GC_LOOPBACK_BOOK_USABLE = 0x1000000;

class CGcLoopbackBooks {
public:
    template <class Server> void Join(Server& server) {
        uint32_t slot = GC_LOOPBACK_BOOK_FIRST_SLOT;
        for (uint32_t item : {GC_LOOPBACK_BOOK, GC_LOOPBACK_BOOK_PAGE_3, GC_LOOPBACK_BOOK_PAGE_5, GC_LOOPBACK_CIPHER,
                              GC_LOOPBACK_CIPHER_PAGE, GC_LOOPBACK_NOTE}) {
            const bool book = m_books.count(item) != 0;
            server.Send(CGcRecord(354).U32(item).U32(0).U32(book ? GC_LOOPBACK_TYPE_BOOK : GC_LOOPBACK_TYPE_BOOK_PAGE)
                            .U32(0).U32(0).U32(1).U32(41).U32(book ? GC_LOOPBACK_BOOK_USABLE : 0)
                            .U32(GC_LOOPBACK_ITEM_ICON));
            server.Send(GcLoopbackItemIn(item, GC_LOOPBACK_BACKPACK, slot));
            m_slots[item] = slot++;
        }
        for (const auto& [item, book] : m_books)
            server.Send(BookRow(item));
        PageRow(server, GC_LOOPBACK_BOOK_PAGE_3, GC_LOOPBACK_BOOK_NUMBER, 2);
        PageRow(server, GC_LOOPBACK_BOOK_PAGE_5, GC_LOOPBACK_BOOK_NUMBER, 4);
        PageRow(server, GC_LOOPBACK_CIPHER_PAGE, GC_LOOPBACK_CIPHER_NUMBER, 3);
    }

    // The note of a request it answered, empty for others.
    template <class Server> std::string Hear(Server& server, const GcTestRecord& r) {
        char line[128];
        if (r.code == 132 && m_books.count(r.U32(4))) {
            server.Send(CGcRecord(345).U32(r.U32(4)).U32(0));
            snprintf(line, sizeof(line), "book: open %u", r.U32(4));
        } else if (r.code == 107) {
            snprintf(line, sizeof(line), "book: action of %u", r.U32(4));
        } else if (r.code == 108) {
            const uint32_t book = r.U32(4), page = r.U32(8), slot = r.U32(12);
            if (!m_books.count(book) || !m_pages.count(page) || slot >= ITEM_BOOK_PAGE_SLOTS)
                return "book: refused: no such book or page item";
            m_books[book].mask |= 1u << slot;
            m_pages[page].in = true;
            server.Send(GcLoopbackItemOut(page));
            server.Send(BookRow(book));
            snprintf(line, sizeof(line), "book: page %u of %u put in slot %u", page, book, slot);
        } else if (r.code == 109) {
            const uint32_t book = r.U32(4), slot = r.U32(8);
            if (!m_books.count(book) || slot >= ITEM_BOOK_PAGE_SLOTS || !(m_books[book].mask >> slot & 1))
                return "book: refused: no such page in the book";
            m_books[book].mask &= ~(1u << slot);
            server.Send(BookRow(book));
            for (auto& [item, page] : m_pages)
                if (page.in && page.book == book && SlotFilled(page, slot)) {
                    page.in = false;
                    server.Send(GcLoopbackItemIn(item, GC_LOOPBACK_BACKPACK, m_slots[item]));
                    break;
                }
            snprintf(line, sizeof(line), "book: slot %u of %u taken out", slot, book);
        } else {
            return "";
        }
        return line;
    }

private:
    struct Book {
        uint32_t number, mask;
    };
    struct Page {
        uint32_t book, firstSlot;
        bool     in;
    };
    std::map<uint32_t, Book> m_books = {{GC_LOOPBACK_BOOK, {GC_LOOPBACK_BOOK_NUMBER, 0x1}},
                                        {GC_LOOPBACK_CIPHER, {GC_LOOPBACK_CIPHER_NUMBER, 0}},
                                        {GC_LOOPBACK_NOTE, {GC_LOOPBACK_NOTE_NUMBER, 0x1}}};
    std::map<uint32_t, Page> m_pages = {{GC_LOOPBACK_BOOK_PAGE_3, {GC_LOOPBACK_BOOK, 2, false}},
                                        {GC_LOOPBACK_BOOK_PAGE_5, {GC_LOOPBACK_BOOK, 4, false}},
                                        {GC_LOOPBACK_CIPHER_PAGE, {GC_LOOPBACK_CIPHER, 3, false}}};
    std::map<uint32_t, uint32_t> m_slots;

    // Book 12's page items fill three slots each.
    static bool SlotFilled(const Page& page, uint32_t slot) {
        const uint32_t span = page.book == GC_LOOPBACK_CIPHER ? 3 : 1;
        return slot >= page.firstSlot && slot < page.firstSlot + span;
    }
    CGcRecord BookRow(uint32_t item) {
        return GcLoopbackDetail(item, ITEM_FORMULA_NONE,
                                {GcLoopbackModifier(ITEM_MODIFIER_BOOK, m_books[item].number),
                                 GcLoopbackModifier(ITEM_MODIFIER_BOOK_PAGE_MASK, m_books[item].mask)});
    }
    template <class Server> static void PageRow(Server& server, uint32_t item, uint32_t book, uint32_t slot) {
        ItemCliBookPageDef def;
        ItemCliGetBookPageDef(book, slot, &def);
        server.Send(GcLoopbackDetail(item, ITEM_FORMULA_NONE, {GcLoopbackModifier(ITEM_MODIFIER_ITEM_CODE, def.itemCode)}));
    }
};
