// Rows of the compiled-in texts: the English column as the program shows it,
// and the translated columns in their languages' code pages (1252 for French,
// German, Italian and Spanish, 1250 for Polish, 1251 for Russian). Rows a
// column does not translate show the English text.
#include "sk/const/ConstTextPrivate.h"

const char* const s_textEmbEnglish[TEXTEMBS] = {
    /*  0 */ "Skarnhold is currently installed at this location:",
    /*  1 */ "What would you like to do?",
    /*  2 */ "Internet Cafe Setup",
    /*  3 */ "> Run Skarnhold from its current location",
    /*  4 */ "> Reinstall Skarnhold to its current location",
    /*  5 */ "> Uninstall Skarnhold",
    /*  6 */ "> Patch Skarnhold",
    /*  7 */ "Repairing data archive...",
    /*  8 */ "Unable To Connect\n\nSkarnhold is unable to connect to the Corvane network. Please verify that your Internet connection is working, or try again in a few minutes.",
    /*  9 */ "Unable To Install\n\nThe installer could not write Skarnhold to the specified directory. Please check that you have administrative access, that you have permission to install programs in the specified directory, and that there is sufficient space available on the drive.",
    /* 10 */ "Unable To Open Archive File\n\nSkarnhold is unable to access its archive file %S. Please verify that this file is accessible and writeable, and that no other program is currently using it.",
    /* 11 */ "Already Running\n\nSkarnhold is unable to start because another copy is already running on this computer, or because the application has insufficient rights to successfully detect whether another copy is already running on this computer.",
    /* 12 */ "Change...",
    /* 13 */ "OK",
    /* 14 */ "Connecting to Corvane",
    /* 15 */ "Connecting to Corvane...",
    /* 16 */ "Downloading...",
    /* 17 */ "Downloading %u.%uMB (%uKB/sec)",
    /* 18 */ "Downloading %uKB (%uKB/sec)",
    /* 19 */ "Decompressing",
    /* 20 */ "Loading",
    /* 21 */ "Download failed!",
    /* 22 */ "%u file remaining",
    /* 23 */ "%u files remaining",
    /* 24 */ "Installing data archive...",
    /* 25 */ "Please insert disc %u.",
    /* 26 */ "Disable virus scanner if you experience installation issues.",
    /* 27 */ "Skarnhold",
    /* 28 */ "&Location",
    /* 29 */ "&Folders",
    /* 30 */ "Select installation folder",
    /* 31 */ "Invalid folder name",
    /* 32 */ "Error: unable to create folder.",
    /* 33 */ "OK",
    /* 34 */ "Cancel",
    /* 35 */ "C:\\Program Files",
    /* 36 */ "Skarnhold Web Site",
    /* 37 */ "Skarnhold Support Web Site",
    /* 38 */ "https://www.skarnhold.example/",
    /* 39 */ "https://support.skarnhold.example/",
    /* 40 */ "The location you've chosen to install Skarnhold is on a disk that doesn't have enough free space.\n    Required:  %u MB\n    Available: %u MB\n\nPlease choose an alternate location or free additional disk space to proceed with installation.",
    /* 41 */ "Uninstall Successful",
    /* 42 */ "&Send report to Corvane",
    /* 43 */ "Don't send",
    /* 44 */ "A serious error has occurred that prevents the program from continuing to run; however, your help can help prevent this error from occurring in the future by reporting the error to Corvane. Please press the send button to report this error.",
    /* 45 */ "Your assistance in tracking this error is greatly appreciated, and your email address will not be used for any purpose other than in relation to this error report.",
    /* 46 */ "&Please enter any notes you think might be helpful to solving this problem.",
    /* 47 */ "&Include email reply address",
    /* 48 */ "Your error log has been sent to Corvane. Your help is appreciated!",
    /* 49 */ "An error prevented your email from being sent to Corvane!",
    /* 50 */ "Cancel send:%u",
    /* 51 */ "Sho&w details >>",
    /* 52 */ "Skarnhold",
    /* 53 */ "Yes",
    /* 54 */ "No",
    /* 55 */ "OK",
    /* 56 */ "Do you want to continue?",
    /* 57 */ "Skarnhold has detected that your System\x92s Video Card is an unsupported hardware device. Please be certain that your Video Card meets the minimum system requirements to play Skarnhold as intended.",
    /* 58 */ "Skarnhold has encountered an unrecoverable graphics driver error and must terminate.\n\nClicking on the URL below will open a web page with more information.",
    /* 59 */ "Unable to initialize 3D output. Please verify that you have installed DirectX 8 and an updated video driver.\n\nClick the URL below to open a web page with more information.",
    /* 60 */ "Unable to revert to previous video settings. Please verify that you have installed DirectX 8 and an updated video driver.\n\nClick the URL below to open a web page with more information.",
    /* 61 */ "Gathering adapter settings",
    /* 62 */ "Detecting network connections",
    /* 63 */ "Discovering external address",
    /* 64 */ "Checking server connectivity",
    /* 65 */ "Tracing network routes",
    /* 66 */ "Running DirectX diagnostic",
    /* 67 */ "Testing",
    /* 68 */ "Complete",
    /* 69 */ "&Cancel",
    /* 70 */ "Canceling",
    /* 71 */ "&View results",
};

const ConstTextEmbTranslation s_textEmbTranslations[] = {
    {1, 2, "Que voulez-vous faire ?"},
    {12, 2, "Modifier..."},
    {16, 2, "T\xe9l\xe9" "chargement..."},
    {20, 2, "Chargement"},
    {21, 2, "Le t\xe9l\xe9" "chargement a \xe9" "chou\xe9 !"},
    {34, 2, "Annuler"},
    {53, 2, "Oui"},
    {54, 2, "Non"},
    {56, 2, "Voulez-vous continuer ?"},
    {67, 2, "Test"},
    {68, 2, "Termin\xe9"},
    {69, 2, "&Annuler"},
    {1, 3, "Was m\xf6" "chten Sie tun?"},
    {12, 3, "\xc4ndern..."},
    {16, 3, "Herunterladen..."},
    {20, 3, "Laden"},
    {21, 3, "Download fehlgeschlagen!"},
    {34, 3, "Abbrechen"},
    {53, 3, "Ja"},
    {54, 3, "Nein"},
    {56, 3, "M\xf6" "chten Sie fortfahren?"},
    {67, 3, "Test l\xe4uft"},
    {68, 3, "Fertig"},
    {69, 3, "&Abbrechen"},
    {1, 4, "Che cosa vuoi fare?"},
    {12, 4, "Cambia..."},
    {16, 4, "Download in corso..."},
    {20, 4, "Caricamento"},
    {21, 4, "Download non riuscito!"},
    {34, 4, "Annulla"},
    {53, 4, "S\xec"},
    {54, 4, "No"},
    {56, 4, "Vuoi continuare?"},
    {67, 4, "Verifica"},
    {68, 4, "Completato"},
    {69, 4, "&Annulla"},
    {1, 5, "\xbfQu\xe9 desea hacer?"},
    {12, 5, "Cambiar..."},
    {16, 5, "Descargando..."},
    {20, 5, "Cargando"},
    {21, 5, "\xa1" "Error en la descarga!"},
    {34, 5, "Cancelar"},
    {53, 5, "S\xed"},
    {54, 5, "No"},
    {56, 5, "\xbf" "Desea continuar?"},
    {67, 5, "Probando"},
    {68, 5, "Completado"},
    {69, 5, "&Cancelar"},
    {34, 9, "Anuluj"},
    {53, 9, "Tak"},
    {54, 9, "Nie"},
    {69, 9, "&Anuluj"},
    {34, 10, "\xce\xf2\xec\xe5\xed\xe0"},
    {53, 10, "\xc4\xe0"},
    {54, 10, "\xcd\xe5\xf2"},
};
const uint32_t s_textEmbTranslationCount = sizeof(s_textEmbTranslations) / sizeof(s_textEmbTranslations[0]);

// --- Text tables ---------------------------------------------------------------
// The name text ids below are placeholders of the right shape (each table
// counts up from a base of its own), to be replaced by the real table.

// Month names: row 0 unused; abbreviated, then full.
const uint32_t s_monthStr[13][2] = {
    {0, 0},         {1640, 1652}, {1641, 1653}, {1642, 1654}, {1643, 1655}, {1644, 1656}, {1645, 1657},
    {1646, 1658},   {1647, 1659}, {1648, 1660}, {1649, 1661}, {1650, 1662}, {1651, 1663},
};
// Sunday to Saturday.
const uint32_t s_dayStr[7] = {1664, 1665, 1666, 1667, 1668, 1669, 1670};
// Seconds, minutes, hours, days, weeks, months, years.
const uint32_t s_unitStrs[7] = {1671, 1672, 1673, 1674, 1675, 1676, 1677};

// Name texts of key codes 0..116 and of keys 128..297.
static constexpr uint32_t KEY_CODE_TEXT_BASE = 3000;
static constexpr uint32_t KEY_TEXT_BASE = 3200;
#define KEY_ROW8(base) base, base + 1, base + 2, base + 3, base + 4, base + 5, base + 6, base + 7
const uint32_t s_keyCodeName[CONST_KEY_CODES] = {
    KEY_ROW8(KEY_CODE_TEXT_BASE + 0),  KEY_ROW8(KEY_CODE_TEXT_BASE + 8),  KEY_ROW8(KEY_CODE_TEXT_BASE + 16),
    KEY_ROW8(KEY_CODE_TEXT_BASE + 24), KEY_ROW8(KEY_CODE_TEXT_BASE + 32), KEY_ROW8(KEY_CODE_TEXT_BASE + 40),
    KEY_ROW8(KEY_CODE_TEXT_BASE + 48), KEY_ROW8(KEY_CODE_TEXT_BASE + 56), KEY_ROW8(KEY_CODE_TEXT_BASE + 64),
    KEY_ROW8(KEY_CODE_TEXT_BASE + 72), KEY_ROW8(KEY_CODE_TEXT_BASE + 80), KEY_ROW8(KEY_CODE_TEXT_BASE + 88),
    KEY_ROW8(KEY_CODE_TEXT_BASE + 96), KEY_ROW8(KEY_CODE_TEXT_BASE + 104),
    KEY_CODE_TEXT_BASE + 112, KEY_CODE_TEXT_BASE + 113, KEY_CODE_TEXT_BASE + 114, KEY_CODE_TEXT_BASE + 115,
    KEY_CODE_TEXT_BASE + 116,
};
const uint32_t s_keyInfo[CONST_KEY_TERM - CONST_KEY_FIRST] = {
    KEY_ROW8(KEY_TEXT_BASE + 0),   KEY_ROW8(KEY_TEXT_BASE + 8),   KEY_ROW8(KEY_TEXT_BASE + 16),
    KEY_ROW8(KEY_TEXT_BASE + 24),  KEY_ROW8(KEY_TEXT_BASE + 32),  KEY_ROW8(KEY_TEXT_BASE + 40),
    KEY_ROW8(KEY_TEXT_BASE + 48),  KEY_ROW8(KEY_TEXT_BASE + 56),  KEY_ROW8(KEY_TEXT_BASE + 64),
    KEY_ROW8(KEY_TEXT_BASE + 72),  KEY_ROW8(KEY_TEXT_BASE + 80),  KEY_ROW8(KEY_TEXT_BASE + 88),
    KEY_ROW8(KEY_TEXT_BASE + 96),  KEY_ROW8(KEY_TEXT_BASE + 104), KEY_ROW8(KEY_TEXT_BASE + 112),
    KEY_ROW8(KEY_TEXT_BASE + 120), KEY_ROW8(KEY_TEXT_BASE + 128), KEY_ROW8(KEY_TEXT_BASE + 136),
    KEY_ROW8(KEY_TEXT_BASE + 144), KEY_ROW8(KEY_TEXT_BASE + 152), KEY_ROW8(KEY_TEXT_BASE + 160),
    KEY_TEXT_BASE + 168, KEY_TEXT_BASE + 169,
};
#undef KEY_ROW8

// Text styles: the named rows with their colours; the other rows are
// placeholders in the body colour.
const ConstTextStyle s_textStyle[CONST_TEXT_STYLES] = {
    {0, 0, 0, 240, 240, 240, L"Body"},
    {1, 0, 0, 255, 255, 255, L"Emphasis"},
    {2, 0, 0, 180, 180, 180, L"Deemphasis"},
    {3, 0, 0, 240, 240, 240, L""},
    {4, 0, 0, 240, 240, 240, L""},
    {5, 0, 0, 240, 240, 240, L""},
    {6, 0, 0, 240, 240, 240, L""},
    {7, 1, 0, 240, 240, 240, L"Header1"},
    {8, 2, 0, 240, 240, 240, L"Header2"},
    {9, 3, 0, 240, 240, 240, L"BannerSub"},
    {10, 0, 0, 240, 240, 240, L""},
    {11, 0, 0, 240, 240, 240, L""},
    {12, 0, 0, 240, 240, 240, L""},
    {13, 0, 0, 240, 240, 240, L""},
    {14, 0, 0, 240, 240, 240, L""},
};

// Agreement numbers per territory.
const uint32_t s_eulaNumber[CONST_TERRITORIES] = {17, 1, 23, 10, 0, 0, 0};

// Countries (name texts 203 on, in this order) and United States states and
// territories. The tables begin as the real ones do; the later rows are
// placeholders of the right shape, to be replaced by the real tables.
const char s_countryCode[CONST_COUNTRIES][3] = {
    "AF", "AL", "DZ", "AD", "AR", "AU", "AT", "AZ", "BS", "BH", "BD", "BB", "BY", "BE", "BZ", "BJ", "BT", "BO",
    "BA", "BW", "BR", "BN", "BG", "BF", "BI", "KH", "CM", "CA", "CV", "CF", "TD", "CL", "CN", "CO", "KM", "CG",
    "CD", "CR", "CI", "HR", "CU", "CY", "CZ", "DK", "DJ", "DM", "DO", "EC", "EG", "SV", "GQ", "ER", "EE", "ET",
    "FJ", "FI", "FR", "GA", "GM", "GE", "DE", "GH", "GR", "GD", "GT", "GN", "GW", "GY", "HT", "HN", "HK", "HU",
    "IS", "IN", "ID", "IR", "IQ", "IE", "IL", "IT", "JM", "JP", "JO", "KZ", "KE", "KI", "KP", "KR", "KW", "KG",
    "LA", "LV", "LB", "LS", "LR", "LY", "LI", "LT", "LU", "MO", "MK", "MG", "MW", "MY", "MV", "ML", "MT", "MH",
    "MR", "MU", "MX", "FM", "MD", "MC", "MN", "ME", "MA", "MZ", "MM", "NA", "NR", "NP", "NL", "NZ", "NI", "NE",
    "NG", "NO", "OM", "PK", "PW", "PS", "PA", "PG", "PY", "PE", "PH", "PL", "PT", "PR", "QA", "RO", "RU", "RW",
    "KN", "LC", "VC", "WS", "SM", "ST", "SA", "SN", "RS", "SC", "SL", "SG", "SK", "SI", "SB", "SO", "ZA", "SS",
    "ES", "LK", "SD", "SR", "SZ", "SE", "CH", "SY", "TW", "TJ", "TZ", "TH", "TL", "TG", "TO", "TT", "TN", "TR",
    "TM", "TV", "UG", "UA", "AE", "GB", "US", "UY", "UZ", "VU", "VA", "VE", "VN", "YE", "ZM", "ZW",
};
const char s_stateCode[CONST_STATES][3] = {
    "AL", "AK", "AS", "AZ", "AR", "CA", "CO", "CT", "DE", "DC", "FM", "FL", "GA", "GU", "HI", "ID", "IL", "IN",
    "IA", "KS", "KY", "LA", "ME", "MH", "MD", "MA", "MI", "MN", "MS", "MO", "MT", "NE", "NV", "NH", "NJ", "NM",
    "NY", "NC", "ND", "MP", "OH", "OK", "OR", "PW", "PA", "PR", "RI", "SC", "SD", "TN", "TX", "UT", "VT", "VI",
    "VA", "WA", "WV", "WI", "WY", "AA", "AE",
};
