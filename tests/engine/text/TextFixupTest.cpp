// Language fix-ups: the record table, and the tags of each language on the
// texts that show them.
#include "TextTestSupport.h"
#include "base/rtl/Str.h"

namespace {

// Wraps the text as one literal segment (3, text, 1, 0), runs the fix-ups on it and returns the
// result without its final 0. The feminine argument is the player's flag.
std::wstring Fix(const wchar_t* text, uint32_t language, uint32_t feminine = 0) {
    std::vector<TextWord> source;
    source.push_back(CONCAT_LITERAL);
    for (const wchar_t* p = text; *p; ++p)
        source.push_back(*p);
    source.push_back(TERM_INTERMEDIATE);
    source.push_back(TERM_FINAL);
    CTextBuffer dest;
    TextContext* context = TextGetContext();
    TextFixup(context, source.data(), &dest, language, feminine);
    // The span array belongs to the context and is shared by successive calls, so each call must
    // leave it empty or its spans would leak into the next text.
    EXPECT_EQ(0u, context->m_spanArray.Count());
    EXPECT_EQ(0, *dest.Top());
    // The length is passed explicitly so that control words inside the result are kept and
    // compared too.
    return std::wstring(dest.Ptr(), dest.Count() - 1);
}

struct FixCase {
    // In the cases below 0 is English, 1 Korean, 2 French, 3 German, 4 Italian and 5 Spanish.
    uint32_t       language;
    const wchar_t* text;
    const wchar_t* expect;
};

void ExpectCases(const FixCase* cases, size_t count) {
    for (size_t k = 0; k < count; ++k)
        EXPECT_EQ(std::wstring(cases[k].expect), Fix(cases[k].text, cases[k].language))
            << cases[k].language << " " << std::string(cases[k].text, cases[k].text + StrLen(cases[k].text));
}

TEST_F(TextFixture, FixupRecordsAreSortedAndNamedByTheirHash) {
    uint32_t count;
    const TextFixupRecord* records = TextFixupTable(&count);
    ASSERT_EQ(59u, count);
    // Equal neighbours are allowed: the table must be in order, but a hash may occur more than
    // once.
    for (uint32_t k = 1; k < count; ++k)
        EXPECT_LE(records[k - 1].fixup, records[k].fixup) << k;
    // A tag that carries its own text is named up to and including the opening quote, as in f:"
    // and pl:", so the quoted text plays no part in the hash.
    const wchar_t* names[] = {L"m", L"proper", L"u", L"e", L"\xacfc\xc640", L"einem", L"pn", L"pf", L"den", L"an",
                              L"nosep", L"s", L"_", L"f", L"rbracket", L"\xc740\xb294", L"en", L"un", L"plur", L"a",
                              L"eines", L"el", L"lbracket", L"hi", L"i", L"\xc73c\xb85c\xb85c", L"er", L"sep", L"der",
                              L"f:\"", L"des", L"einen", L"null", L"n", L"sing", L"le", L"p", L"es", L"ein", L"the",
                              L"al", L"pm", L"dem", L"\xc774\xac00", L"il", L"\"", L"b", L"\xc744\xb97c", L"pl:\"",
                              L"x"};
    for (const wchar_t* name : names) {
        uint32_t hash = StrHashI(name);
        bool found = false;
        for (uint32_t k = 0; k < count; ++k)
            found = found || records[k].fixup == hash;
        EXPECT_TRUE(found) << std::hex << hash;
    }
    // The hash ignores case, so a tag may be written in capitals.
    EXPECT_EQ(StrHashI(L"THE"), StrHashI(L"the"));
}

TEST_F(TextFixture, EnglishArticlesPluralsAndSeparators) {
    // An article looks ahead at what follows it: [an] gives "an" before a vowel or an 8, "a"
    // before other letters and "a(n)" when nothing follows, and [the] vanishes with its space
    // before [proper] or [u]. [sing] and [plur] print nothing but decide later endings such as
    // [s]; 0 counts as plural here only because it is followed by [plur].
    const FixCase cases[] = {
        {0, L"[an] apple", L"an apple"},
        {0, L"[an] 8 ball", L"an 8 ball"},
        {0, L"[an] Orc", L"an Orc"},
        {0, L"[an] sword", L"a sword"},
        {0, L"take [an]", L"take a(n)"},
        {0, L"[the] [proper]Marl", L"Marl"},
        {0, L"[the] [u]gold", L"gold"},
        {0, L"[the] sword", L"the sword"},
        {0, L"1[sep]234[plur]", L"1,234"},
        {3, L"1[sep]234[plur]", L"1.234"},
        {1, L"1[sep]234[plur]", L"1,234"},
        {0, L"[nosep]1[sep]234[plur]", L"1234"},
        {0, L"1[sing] sword[s]", L"1 sword"},
        {0, L"2[plur] sword[s]", L"2 swords"},
        {0, L"0[plur] sword[s]", L"0 swords"},
        {0, L"\\[x\\]", L"[x]"},
        {0, L"[lbracket]x[rbracket][null]", L"[x]"},
        {0, L"a\\\\b", L"a\\b"},
        {0, L"<c=@x>[b]y</c>", L"<c=@x>y</c>"},
        {0, L"2[plur] wolf[\"wolves\"]", L"2 wolves"},
        {0, L"1[sing] wolf[pl:\"wolves\"]", L"1 wolf"},
    };
    ExpectCases(cases, sizeof(cases) / sizeof(cases[0]));
}

TEST_F(TextFixture, GermanFrenchItalianSpanishAndKorean) {
    // The gender marker stands after the article, on the noun, so an article can't be written
    // until the marker is read; without one, French shows both forms, "le(la)". Endings depend on
    // the language: [e] adds a letter in German (Hund, Hunde) but replaces the last one in Italian
    // (spada, spade), and French [al] turns a written "al" into "aux". Korean particles look back
    // at the last syllable: 0xac80 - 0xac00 = 128, which leaves 16 when divided by 28, so it ends
    // in a consonant and takes 0xc774, while 0xacfc leaves 0 and takes 0xac00.
    const FixCase cases[] = {
        {3, L"[den] [m]Hund", L"den Hund"},
        {3, L"[den] [pm]Hund", L"die Hund"},
        {3, L"[einen] [f]Axt", L"eine Axt"},
        {3, L"[ein] [pn]Schwert", L"Schwert"},
        {3, L"[des] [proper]Marl", L"des Marl"},
        {3, L"[dem] [u]Gold", L"Gold"},
        {3, L"2[plur] Hund[e]", L"2 Hunde"},
        {2, L"[le] [m]arbre", L"l'arbre"},
        {2, L"[un] [f]\x00e9p\x00e9e", L"une \x00e9p\x00e9e"},
        {2, L"[le] [f]porte", L"la porte"},
        {2, L"[le] porte", L"le(la) porte"},
        {2, L"[un] porte", L"un(e) porte"},
        {2, L"[un] [pf]portes", L"des portes"},
        {2, L"[le] [p]portes", L"les portes"},
        {2, L"2[plur] cheval[al]", L"2 chevaux"},
        {2, L"1[sing] cheval[al]", L"1 cheval"},
        {2, L"2[plur] bijou[x]", L"2 bijoux"},
        {4, L"[il] [m]libro", L"il libro"},
        {4, L"[il] [m]amico", L"l'amico"},
        {4, L"[il] [m]zaino", L"lo zaino"},
        {4, L"[il] [pm]zaini", L"gli zaini"},
        {4, L"[un] [f]amica", L"un'amica"},
        {4, L"[un] [m]studente", L"uno studente"},
        {4, L"[un] [proper][f]Roma", L"la Roma"},
        {4, L"2[plur] spada[e]", L"2 spade"},
        {4, L"2[plur] libro[i]", L"2 libri"},
        {5, L"[el] [pf]espadas", L"las espadas"},
        {5, L"[un] [m]escudo", L"un escudo"},
        {5, L"[un] [f]espada", L"una espada"},
        {5, L"2[plur] flor[es]", L"2 flores"},
        {1, L"\xac80[\xc774\xac00]", L"\xac80\xc774"},
        {1, L"\xc0ac\xacfc[\xc774\xac00]", L"\xc0ac\xacfc\xac00"},
        {1, L"Marl[\xc774\xac00]", L"Marl\xc774(\xac00)"},
        {1, L"3[\xc73c\xb85c\xb85c]", L"3\xc73c\xb85c"},
        {1, L"[\xc744\xb97c]", L"\xc744(\xb97c)"},
    };
    ExpectCases(cases, sizeof(cases) / sizeof(cases[0]));
}

TEST_F(TextFixture, FeminineAlternativeFollowsThePlayersFlag) {
    // With the flag set, the quoted form replaces the whole word before the tag rather than being
    // added to it.
    EXPECT_EQ(L"Heldin", Fix(L"Held[f:\"Heldin\"]", 3, 1));
    EXPECT_EQ(L"Held", Fix(L"Held[f:\"Heldin\"]", 3, 0));
    // The flag changes the noun only; the article still follows the [m] marker.
    EXPECT_EQ(L"der Heldin", Fix(L"[der] [m]Held[f:\"Heldin\"]", 3, 1));
    // Tags whose names hash to the masculine and feminine overrides decide
    // whatever the flag says.
    EXPECT_EQ(L"Held", Fix(L"[cd-jygg]Held[f:\"Heldin\"]", 3, 1));
    EXPECT_EQ(L"Heldin", Fix(L"[gqdyoqc]Held[f:\"Heldin\"]", 3, 0));
}

TEST_F(TextFixture, UnknownTagsAreLoggedAndShown) {
    // Empties the queue first, so that the count below covers this one tag, which logs two lines.
    TakeLog();
    EXPECT_EQ(L"[zzz] x", Fix(L"[zzz] x", 0));
    std::vector<std::wstring> log = TakeLog();
    ASSERT_EQ(2u, log.size());
    EXPECT_EQ(L"Invalid text fixup [zzz] hash " + std::to_wstring(StrHashI(L"zzz")) + L" language 0 position 1", log[0]);
    // Markers only match where they do not follow a word character.
    EXPECT_EQ(L"das Hund[m]", Fix(L"[den] Hund[m]", 3));
    EXPECT_EQ(2u, TakeLog().size());
    // A language without the tag tries English's; "[]" and an open tag are shown.
    EXPECT_EQ(L"an apple", Fix(L"[an] apple", 3));
    EXPECT_EQ(L"[] [abc", Fix(L"[] [abc", 0));
}

TEST_F(TextFixture, ControlCharactersGoOnToTheDecodersRule) {
    // The fix-ups pass word 5 through unchanged and leave it to the decoder to object.
    std::wstring text = Fix(L"a\x0005" L"b", 0);
    EXPECT_EQ(std::wstring(L"a\x0005" L"b"), text);
}

// A text without tags is written straight; the same text behind a tag goes
// through the span walk and must come out the same.
TEST_F(TextFixture, TextsWithoutTagsComeOutAsBehindATag) {
    // The list holds the awkward inputs for the two paths: doubled, lone and trailing backslashes,
    // the words 1 and 3 inside the text, an empty text and a leading space.
    const wchar_t* texts[] = {L"name 1234", L"a\\\\b c", L"a\\b", L"end\\", L"\\\\\\x",
                              L"a\x0001" L"b\x0003" L"c", L"Hund, Katze! (3)", L"\xacfc\xc640 x", L"", L" lead"};
    for (const wchar_t* text : texts) {
        TakeLog();
        // The bracket forces the span walk, and "[]" itself comes out unchanged, so the two
        // results may differ by that prefix only.
        std::wstring tagged = Fix((L"[]" + std::wstring(text)).c_str(), 0);
        TakeLog();
        EXPECT_EQ(tagged, L"[]" + Fix(text, 0)) << std::string(text, text + StrLen(text));
    }
    // Comparing the paths with each other can't show a mistake they share, so the escape rule is
    // also checked outright: a doubled backslash gives one, a lone one is dropped.
    EXPECT_EQ(L"a\\b c", Fix(L"a\\\\b c", 0));
    EXPECT_EQ(L"ab", Fix(L"a\\b", 0));
}

}  // namespace
