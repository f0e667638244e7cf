// The compiled-in item books and the book facts of the player's items.
#include "sk/item/cli/ItemCliPrivate.h"

namespace {

constexpr uint32_t B = ITEM_BOOK_TYPE_BOUND, C = ITEM_BOOK_TYPE_CIPHER, L = ITEM_BOOK_TYPE_COLLECTION,
                   N = ITEM_BOOK_TYPE_NOTE, X = ITEM_BOOK_TYPE_NONE;

// {presentation, page slots} by book.
constexpr uint32_t s_books[ITEM_BOOK_NONE][2] = {
    {B, 4},  {N, 3},  {L, 3},  {C, 1},  {L, 7},  {X, 0},  {L, 6},  {B, 13}, {B, 18}, {B, 18}, {B, 16},
    {B, 16}, {C, 9},  {N, 1},  {N, 1},  {N, 1},  {X, 0},  {X, 0},  {X, 0},  {X, 0},  {B, 6},  {B, 6},
    {B, 6},  {B, 6},  {B, 5},  {B, 11}, {B, 11}, {B, 17}, {B, 17}, {B, 18}, {B, 18}, {B, 13}, {N, 1},
};

}  // namespace

ItemCliBookDef ItemCliGetBookDef(uint32_t book) {
    if (book >= ITEM_BOOK_NONE)
        return {ITEM_BOOK_NONE, ITEM_BOOK_TYPE_NONE, 0};
    return {book, s_books[book][0], s_books[book][1]};
}

uint32_t ItemCliGetBook(uint32_t item) {
    const ItemCliItem* it = ItemCliFindItem(item);
    return it ? it->book : ITEM_BOOK_NONE;
}

uint32_t ItemCliGetBookPageMask(uint32_t item) {
    const ItemCliItem* it = ItemCliFindItem(item);
    return it ? it->bookPageMask : 0;
}
