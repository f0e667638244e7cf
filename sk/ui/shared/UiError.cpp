// Error texts of failed requests: the general table, the request kinds'
// own texts, account blocks, the account portal's sub-codes and the server
// addresses appended to a text.
#include "sk/ui/shared/UiError.h"

#include "base/os/Err.h"
#include "base/os/win32/exe/ExeAddr.h"
#include "base/rtl/Str.h"
#include "engine/text/Text.h"
#include "sk/mission/MissionCli.h"
#include "sk/net/cli/GcApi.h"
#include "sk/ui/shared/UiCountdown.h"
#include "sk/ui/shared/UiDistrictCounts.h"

#include <cstdio>
#include <cstring>

namespace {

// Turns the record of a failed request into the coded string an error box shows. UiErrorText picks
// the text by request kind and falls back to the general table for codes the kind has no text for;
// AppendAddresses then wraps the result with up to two server addresses. ServerText reports
// through a flag that it has already put the address into its text, which keeps UiErrorText from
// passing that address on again. The tables are constant and searched from the front, so the first
// matching row wins.
struct CodeText {
    uint32_t code, text;
};
// Codes without a row get TEXT_UNKNOWN_ERROR. Codes 128 and 167 are left out because their texts
// take a nested text as parameter, which a plain id cannot carry; UiErrorCodeText handles them
// before the search.
const CodeText GENERAL[] = {
    {3, 1262},   {4, 1262},   {5, 1258},   {6, 1255},   {7, 1257},   {9, 1283},   {10, 1262},  {11, 1265},
    {12, 1256},  {13, 1262},  {15, 1262},  {16, 1262},  {17, 1279},  {19, 1262},  {20, 1262},  {24, 1262},
    {26, 1264},  {34, 1302},  {35, 1282},  {40, 1262},  {41, 1266},  {42, 1262},  {43, 1267},  {44, 1268},
    {45, 1271},  {46, 1262},  {47, 1281},  {48, 1262},  {49, 1263},  {50, 1262},  {56, 1262},  {57, 1262},
    {58, 1253},  {72, 1262},  {93, 1284},  {94, 1299},  {95, 1300},  {102, 1244}, {103, 1243}, {104, 1246},
    {105, 1247}, {107, 1254}, {109, 1262}, {116, 1288}, {119, 1250}, {120, 1248}, {121, 1249}, {122, 1251},
    {125, 1297}, {126, 1298}, {127, 1262}, {133, 1245}, {140, 1306}, {141, 1305}, {164, 1259}, {165, 1260},
    {180, 61773}, {181, 41983}, {186, 47358}, {207, 59815}, {223, 81475}, {241, 1262}, {247, 99707},
};
constexpr uint32_t TEXT_UNKNOWN_ERROR = 1272;

// Runs of consecutive account-portal sub-codes and their first text.
struct PortalRun {
    // Both ends are inclusive, and text ids rise in step with the sub-codes: in the run {1009,
    // 1021, 39388} sub-code 1010 gives 39388 + 1 = 39389.
    uint32_t first, last, text;
};
// A new run starts wherever the text ids stop rising in step. Sub-codes between runs, such as 1033
// to 1035 and 1050, have no text. Runs must not overlap, as the later one would be hidden.
const PortalRun PORTAL[] = {
    {1001, 1008, 39379}, {1009, 1021, 39388}, {1022, 1022, 38529}, {1023, 1032, 39401}, {1036, 1049, 39411},
    {1051, 1071, 39425}, {1072, 1072, 40463}, {1073, 1078, 39446}, {1079, 1080, 38534}, {1081, 1082, 39452},
    {1083, 1087, 39372}, {1088, 1089, 39454}, {1090, 1090, 39377}, {1091, 1092, 39456}, {1093, 1093, 39378},
    {1094, 1110, 39458}, {1111, 1111, 39387}, {1112, 1125, 39475}, {1126, 1126, 40833}, {1129, 1129, 78168},
    {1131, 1131, 38529}, {1132, 1132, 77601}, {1133, 1133, 77643}, {1175, 1175, 58887}, {1187, 1187, 68153},
    {1188, 1188, 77602}, {1189, 1189, 81086}, {1190, 1203, 81326}, {1204, 1204, 81088}, {1205, 1238, 81340},
    {1239, 1240, 81089}, {1241, 1252, 81374}, {1253, 1253, 81091}, {1254, 1255, 81386}, {1256, 1257, 81092},
    {1258, 1288, 81388}, {1289, 1289, 81094}, {1290, 1296, 81419}, {1297, 1297, 81095}, {1298, 1322, 81426},
    {1323, 1323, 81096}, {1324, 1338, 81451}, {1339, 1339, 81087}, {1340, 1346, 81466},
};

bool HasAddress(const UiServerAddress& a) {
    for (uint8_t b : a.bytes) {
        if (b)
            return true;
    }
    return false;
}

// The record's name may be null, so it is replaced here before TextParam receives it.
const wchar_t* WithName(uint32_t text, const wchar_t* name) {
    return TextEncode(text, {TextParam(TEXT_PARAM_STR1, name ? name : L"")});
}

const wchar_t* AddressText(const UiServerAddress& a) {
    ExeSockAddr addr;
    // Reads sizeof(ExeSockAddr) bytes from the 24-byte array, so that type must not be larger than
    // the array. Copying also avoids reading raw bytes through a pointer of another type.
    memcpy(&addr, a.bytes, sizeof(addr));
    wchar_t text[64];
    ExeAddrToString(&addr, text, 64, 0);
    return TextEncode(8, {TextParam(TEXT_PARAM_STR1, text)});
}

// Sets *shown only when the address goes into the text and never clears it, so the caller must
// start it at false.
const wchar_t* ServerText(int32_t territory, const UiServerAddress* address, bool* shown) {
    const wchar_t* name = TextEncodeId(UiTerritoryGetTextId(territory));
    if (address && HasAddress(*address)) {
        *shown = true;
        // The nested texts are copied into the result before the next encode.
        const wchar_t* at = AddressText(*address);
        return TextEncode(1296, {TextParam(TEXT_PARAM_CODED1, name), TextParam(11, at),
                                 TextParam(12, TextEncodeId(17))});
    }
    return TextEncode(1295, {TextParam(TEXT_PARAM_CODED1, name), TextParam(11, TextEncodeId(17))});
}

// Codes 173 and 174 have fixed texts; 175 and 179 are explained by their sub-code. A sub-code
// without a row leaves *errorCode as the caller set it and ends in the general table, which has no
// row for 175 or 179 and so gives the unknown-error text.
const wchar_t* PortalText(const UiErrorRecord& r, uint32_t* errorCode) {
    if (r.code == 173)
        return TextEncodeId(40825);
    if (r.code == 174)
        return TextEncodeId(41252);
    if (r.code == 175 || r.code == 179) {
        if (uint32_t text = UiErrorPortalSubText(r.subCode)) {
            *errorCode = r.code * 10000 + r.subCode;
            return TextEncodeId(text);
        }
    }
    return UiErrorCodeText(r.code);
}

// The request's address first; error 7 adds the game server's address.
const wchar_t* AppendAddresses(uint32_t code, const UiServerAddress* address, const wchar_t* text) {
    // The addresses are gathered before anything is encoded, because one and two addresses use
    // different wrapping texts. With none the text is returned unchanged.
    UiServerAddress first = {}, second = {};
    uint32_t        count = 0;
    if (address && HasAddress(*address)) {
        first = *address;
        count = 1;
    }
    if (code == 7) {
        // Starts zeroed so that HasAddress reports none if the call fills nothing in.
        UiServerAddress game = {};
        MissionCliGetGameServerAddress(game.bytes);
        if (HasAddress(game)) {
            if (!count) {
                first = game;
                count = 1;
            } else if (memcmp(&first, &game, sizeof(game))) {
                second = game;
                count  = 2;
            }
        }
    }
    if (count == 2)
        return TextEncode(38864, {TextParam(TEXT_PARAM_CODED1, text), TextParam(11, AddressText(first)),
                                  TextParam(12, AddressText(second))});
    if (count == 1)
        return TextEncode(1241, {TextParam(TEXT_PARAM_CODED1, text), TextParam(11, AddressText(first))});
    return text;
}

// Covers the codes whose text for this kind differs from the general table or needs fields of the
// record. Code 45, for instance, is built from the block's minutes and reason instead of the
// table's fixed 1271.
const wchar_t* Kind14Text(const UiErrorRecord& r, bool* shown) {
    const wchar_t* text;
    switch (r.code) {
    case 8: text = ServerText((int32_t)r.territory, &r.address, shown); break;
    case 18: text = TextEncodeId(1280); break;
    case 21: text = WithName(1277, r.text); break;
    case 32: text = TextEncodeId(1261); break;
    case 45: text = UiErrorBanText(r.blockMinutes, r.blockReason); break;
    case 128: text = TextEncode(81872, {TextParam(TEXT_PARAM_CODED1, TextEncodeId(81862))}); break;
    case 224: text = TextEncodeId(81871); break;
    case 225: text = TextEncode(81873, {TextParam(TEXT_PARAM_CODED1, TextEncodeId(81864))}); break;
    case 226: text = TextEncodeId(82873); break;
    case 227: text = TextEncodeId(89055); break;
    case 244: text = WithName(99708, r.text); break;
    case 249: text = TextEncodeId(1272); break;
    default: text = UiErrorCodeText(r.code); break;
    }
    // The first detail value decides alone whether the suffix appears. Details 3, 0, 12 and a last
    // value of -1 append [3:0:12:-1] after an empty line. The longest suffix, with three times
    // 65535 and -32768, is 28 characters, so the buffer of 64 is enough.
    if (r.detail[0]) {
        wchar_t suffix[64];
        swprintf(suffix, 64, L"\n\n[%d:%u:%u:%d]", (int)r.detail[0], (unsigned)r.detail[1], (unsigned)r.detail[2],
                 (int)r.detailLast);
        text = UiTextAppendLiteral(text, suffix);
    }
    return text;
}

}  // namespace

const wchar_t* UiErrorCodeText(uint32_t code) {
    if (code == 128)
        return TextEncode(81872, {TextParam(TEXT_PARAM_CODED1, TextEncodeId(81862))});
    if (code == 167)
        return TextEncode(31413, {TextParam(TEXT_PARAM_CODED1, TextEncodeId(31412))});
    for (const CodeText& row : GENERAL) {
        if (row.code == code)
            return TextEncodeId(row.text);
    }
    return TextEncodeId(TEXT_UNKNOWN_ERROR);
}

// A result of 0 means no row; PortalText relies on this to fall back to the general table.
uint32_t UiErrorPortalSubText(uint32_t subCode) {
    for (const PortalRun& run : PORTAL) {
        if (subCode >= run.first && subCode <= run.last)
            return run.text + (subCode - run.first);
    }
    return 0;
}

// Zero minutes gives the text without a duration, whatever the reason.
const wchar_t* UiErrorBanText(uint32_t minutes, uint32_t reason) {
    if (!minutes)
        return TextEncodeId(1271);
    // Rounds up to whole hours: 60 minutes give 1, 61 give 2. Adding the remainder separately
    // keeps the sum from overflowing for very large minute counts.
    uint32_t hours = minutes / 60 + (minutes % 60 ? 1 : 0);
    // From 8760 hours (365 days) the block counts as permanent and its text names no duration.
    // Because of the rounding this begins at 525541 minutes.
    if (hours > 8759) {
        static const CodeText PERMANENT[] = {{4, 1315},  {5, 1309},  {6, 1308},   {7, 1307},   {16, 1311},
                                             {17, 1312}, {18, 1313}, {19, 1314},  {20, 81870}, {26, 81875},
                                             {27, 81874}, {29, 88053}, {30, 88053}};
        for (const CodeText& row : PERMANENT) {
            if (row.code == reason)
                return TextEncodeId(row.text);
        }
        return TextEncodeId(1310);
    }
    static const CodeText TIMED[] = {{1, 1319},  {2, 1321},  {4, 1322},  {5, 1318},  {6, 1317},  {7, 1316},
                                     {10, 1320}, {12, 1324}, {13, 1325}, {14, 1326}, {15, 1327}, {16, 1328},
                                     {17, 1329}, {18, 1330}, {19, 1331}, {21, 1333}, {22, 1334}, {28, 85985},
                                     {29, 88053}, {30, 88053}};
    // This text takes a nested text besides the hours, so it cannot be a TIMED row. Permanent
    // blocks with reason 25 have already returned the default 1310.
    if (reason == 25)
        return TextEncode(79423, {TextParam(TEXT_PARAM_CODED1, TextEncodeId(81877)), TextParam(TEXT_PARAM_NUM1, hours)});
    // Kept for reasons without a row. For example, 90 minutes with reason 5 give text 1318 with 2
    // hours.
    uint32_t text = 1323;
    for (const CodeText& row : TIMED) {
        if (row.code == reason)
            text = row.text;
    }
    return TextEncode(text, {TextParam(TEXT_PARAM_NUM1, hours)});
}

const wchar_t* UiErrorText(uint32_t kind, const UiErrorRecord& r, uint32_t* errorCode) {
    ASSERT(errorCode);
    *errorCode                     = r.code;
    // Stays null for kinds that show no request address. AppendAddresses may still add the game
    // server's address to them for code 7.
    const UiServerAddress* address = nullptr;
    bool                   shown   = false;
    const wchar_t*         text    = nullptr;
    switch (kind) {
    case 13:
        address = &r.address;
        text    = r.code == 22 ? WithName(1270, r.text) : UiErrorCodeText(r.code);
        break;
    case 14:
        address = &r.address;
        text    = Kind14Text(r, &shown);
        break;
    case 16:
        text = r.code == 22 ? WithName(1270, r.text) : r.code == 70 ? TextEncodeId(1252) : UiErrorCodeText(r.code);
        break;
    case 18:
        text = r.code == 21   ? WithName(1277, r.text)
               : r.code == 67 ? WithName(1278, r.text)
               : r.code == 68 ? TextEncodeId(1269)
                              : UiErrorCodeText(r.code);
        break;
    case 22:
    case 30:
        address = &r.address;
        text    = UiErrorCodeText(r.code);
        break;
    case 29:
        address = &r.address;
        text    = r.code == 19   ? TextEncodeId(r.flag ? 1290 : 1289)
                  : r.code == 33 ? TextEncodeId(1291)
                                 : UiErrorCodeText(r.code);
        break;
    case 35:
        address = &r.address;
        // The territory comes from the account's region here, where kind 14 takes it from the
        // record.
        text    = r.code == 8 ? ServerText((int32_t)GcApiGetAccountRegion(), &r.address, &shown) : UiErrorCodeText(r.code);
        break;
    case 37:
    case 203:
        // Both kinds share the texts of codes 25, 29 and 31, but 232 and 235 name the refused name
        // only for kind 203. For kind 37 they reach the general table, which has no rows for them.
        switch (r.code) {
        case 25: text = WithName(1273, r.text); break;
        case 29: text = WithName(1274, r.text); break;
        case 31: text = WithName(1275, r.text); break;
        case 232: text = kind == 203 ? WithName(88054, r.text) : UiErrorCodeText(r.code); break;
        case 235: text = kind == 203 ? WithName(87738, r.text) : UiErrorCodeText(r.code); break;
        default: text = UiErrorCodeText(r.code); break;
        }
        break;
    case 55:
    case 59:
    case 60:
        text = PortalText(r, errorCode);
        break;
    default:
        text = UiErrorCodeText(r.code);
        break;
    }
    // An address already inside the text is withheld here, or it would appear twice.
    return AppendAddresses(r.code, shown ? nullptr : address, text);
}
