// The development servers that `make run` starts beside Sk.exe, built from
// the tests' fakes: the login server on 127.0.0.1 (a free port, printed when
// it listens) that logs in the test account with three characters (a PvE
// character, a PvP character and one whose summary cannot be read) and
// answers a play (10) and its travel with the game server's address, and the loopback
// game server at the client port (6112 unless --game-port says otherwise) on
// the first free of 127.0.0.2-127.0.0.9 (TestDevServers.h: another copy may
// hold the first), which sends its script after a join, puts the player's
// character, two other players (one greets now and then, and is in the
// player's party; the other, Bramble, is the account's friend, listed
// online; the login server takes friend adds, moves, removals and renames
// for the session, GcLoopbackFriends.h) and a few walkers
// on the map, keeps the agents' clock going by
// the real time (pausing it once for 2 s) and prints what the client sends.
// A mentor's chat line carries a skill template's link, which opens the
// code window; a chat line with "template" brings it again
// (tests/support/GcLoopbackTemplates.h).
// With --guild the player leads a guild of six in an alliance of three, with
// a message of the day, history and two invitations
// (tests/support/GcLoopbackGuild.h); the player's character wears the
// guild's cape (its record names the guild) and Kestrel's is of the allied guild.
// Kestrel trades: a trade request with Kestrel's character opens the trade
// with Kestrel's offer (an item and 250 gold), and with --trade-invite Kestrel
// asks first (tests/support/GcLoopbackTrade.h).
// The login server also answers the in-game store (tests/support/GcTestStore.h)
// for an account without a store account (--store-status 0: with one, 11:
// refused), with --store-retries checkouts answered "try again" (34) first and
// --store-purchase as the purchase's result; of the store's requests it prints
// names and sizes only. A travel for a character-creation game (game type 6)
// is answered with a creation game: the candidate character, its profession
// confirmed for each request, each dye answered with its item's refresh and
// the character created on the create request (tests/support/GcLoopbackServer.h);
// from then on the login server lists the created character with the
// scripted ones, so the next login's character select shows it. The compass and
// the maps get the world's exploration as the player walks, its markers and
// Kestrel's lines and pings (GcLoopbackCompass.h), and the world map the
// missions the character has unlocked (GcLoopbackMap.h). The first
// walker says a line now and then (an NPC's dialogue bubble). The login
// server keeps the account's preferences the client uploads and sends them
// at the next login; with --concise-offer they start as a new account's,
// whose concise skill text offer is still to be shown. Character select's
// offer query is answered with --offer-flags (0: the client's table picks
// the offer). The player leads a
// party with a hero, a henchman and a pet (tests/support/GcLoopbackParty.h);
// with --outpost the game is an outpost where the party forms (a hero pool,
// an invitation from another party, a choice of two missions, three party
// search listings: tests/support/GcLoopbackSearch.h, three henchmen for
// hire: GcLoopbackHenchmen.h); with
// --battle-outpost it is a battle outpost (GcLoopbackBattle.h) whose enter
// button queues the party and opens the battle guide, with two tournaments
// and their battles besides the outpost's, the player entered in the second,
// and an instance's four parties whenever the tournament window asks. In
// every mode the list of games to observe holds three (GcLoopbackObserve.h).
// With --observe the player joins --match's arena as its observer, with two
// teams of players to watch (GcLoopbackObserverMatch.h).
// Both serve one client at a time, again
// and again, until the program is ended. A line "close game" on the standard
// input closes the game connection being served, as a server that goes down
// would (the tests' end-to-end run asks for it with the player in the world);
// a line "progress" takes the game's next progress step at once
// (GcLoopbackProgress.h: experience, a progress entry, a quest completed);
// with --progress-clock (make run) the steps also come every 10 s; a line
// "redirect" offers the party a redirect (475), whose acceptance (174) the
// log shows; a line "label" shows the loopback floating label
// (GcLoopbackAnnounce.h); a line "stylist" or "mercenaries" opens that
// window (GcLoopbackStylist.h); a line "promotion" sends the promotion
// notice (GcLoopbackPromotion.h).
// A merchant beside the start point offers its services
// (tests/support/GcLoopbackVendor.h); with --vendor-refuse N it refuses every
// transaction with that reason; with --merchant-only the NPC stays away.
// A trainer farther away (tests/support/GcLoopbackUnlock.h) teaches skills
// and offers the skill and hero unlocks; --vendor-refuse N refuses its
// lessons too; --merchant-only keeps it away as well.
// A guild registrar past the trainer (tests/support/GcLoopbackRegistrar.h)
// offers the account name, guild services, faction, registration and cape
// pages and answers each request; --registrar-only puts it beside the start
// alone (no NPC, merchant, collector or trainer).
// A collector beside the start (tests/support/GcLoopbackCollector.h) takes
// wolf fangs for rewards and sells upgrades by profession; the merchant's
// wares carry crafter's formulas and the pack holds their materials
// (--merchant-only keeps the collector away, not the materials).
// The backpack holds a bound book, a cipher and a note with page items
// (tests/support/GcLoopbackBooks.h): using a book opens it, its pages go in
// and out.
// Account creations and addresses are accepted (GcLoopbackAccount.h);
// --account-kind N is the kind word of the login reply (default 85).
// The file server on 127.0.0.1 (a free port, printed before the login
// server's) answers Sk.exe's start-up download (FcTestLoopbackFileServer.h):
// it names the build's own program file and serves the development manifest;
// with --program-id N it names program file N instead, whose bytes are the
// file --program-image PATH (an image signed with the development build's
// key: tools/sign-image.py BUILD/dev-signing/SkDevSigning.pem IMAGE OUT) or,
// without one, a few bytes without a signature, which Sk.exe refuses to
// install (its installation failure page shows and nothing runs). With
// --files-only the file server runs alone (no login or game server), for
// scripts that start Sk.exe only up to its login screen.
#include "GcLoopbackAccount.h"
#include "GcLoopbackBlurbs.h"
#include "GcLoopbackBattle.h"
#include "GcLoopbackObserve.h"
#include "GcLoopbackObserverMatch.h"
#include "GcLoopbackCapture.h"
#include "GcLoopbackCinematic.h"
#include "GcLoopbackCommanders.h"
#include "GcLoopbackCompass.h"
#include "GcLoopbackFriends.h"
#include "GcLoopbackLatency.h"
#include "GcLoopbackMap.h"
#include "GcLoopbackMotd.h"
#include "GcLoopbackServer.h"
#include "GcLoopbackNpc.h"
#include "GcLoopbackProgress.h"
#include "GcLoopbackPromotion.h"
#include "GcLoopbackPvp.h"
#include "GcLoopbackParty.h"
#include "GcLoopbackSearch.h"
#include "GcLoopbackQuests.h"
#include "GcLoopbackRecord.h"
#include "GcLoopbackStorage.h"
#include "GcLoopbackStylist.h"
#include "GcLoopbackScore.h"
#include "GcLoopbackTeams.h"
#include "GcLoopbackTemplates.h"
#include "GcLoopbackTrade.h"
#include "GcLoopbackGuild.h"
#include "GcLoopbackRegistrar.h"
#include "GcLoopbackUnlock.h"
#include "GcLoopbackVendor.h"
#include "GcLoopbackBooks.h"
#include "GcLoopbackFeats.h"
#include "GcLoopbackCollector.h"
#include "GcTestCharacters.h"
#include "GcTestAgents.h"
#include "GcTestStore.h"
#include "GcLoopbackWarmup.h"
#include "GcLoopbackVisibility.h"
#include "GcLoopbackHenchmen.h"
#include "FcTestLoopbackFileServer.h"
#include "TestDevServers.h"

#include "sk/char/CharCliTypes.h"
#include "sk/mission/MissionCli.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <atomic>
#include <memory>
#include <mutex>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

constexpr uint32_t WAIT_FOREVER_MS = 24u * 3600u * 1000u;
constexpr uint32_t PUMP_MS = 200;
// The agents' clock: steps at most this far apart, its start time, and the
// one pause of the time messages.
constexpr uint32_t STEP_MS = 50;
constexpr uint32_t CLOCK_START_MS = 10000;
constexpr uint32_t PAUSE_AT_MS = 6000;
constexpr uint32_t PAUSE_MS = 2000;
constexpr uint32_t WALKERS = 4;
constexpr uint32_t WALKER_MONSTER = 1;
// The gadget beside the start point: it acts every ACT_MS (its action for
// a second, then its idle) and launches in between.
constexpr uint32_t GADGET_AGENT = 900;
constexpr uint32_t GADGET_KIND_TARGETABLE = 0x4;
constexpr uint32_t ACT_MS = 8000;
constexpr uint32_t ITEM_AGENT_FIRST = 910;
constexpr uint32_t DROP_CYCLE_MS = 40000;
constexpr uint32_t DROP_AT_MS = 20000;
constexpr uint32_t PICK_UP_MS = 6000;
// The enemy of the scripted fight, beside the start point, and when the
// fight begins after the join.
constexpr uint32_t FIGHT_ENEMY = 90;
constexpr uint32_t FIGHT_START_MS = 4000;
// The item agent of the enemy's loot (the gadget's drops take 910..973).
constexpr uint32_t FIGHT_LOOT = 980;
// Two other players standing together beside the start, whose name markers
// meet; the first says a line now and then.
struct OtherPlayer {
    uint32_t       playerId, agent;
    float          dx, dy;
    const wchar_t* name;
};
const OtherPlayer s_others[] = {{2, 20, 80.0f, 0.0f, L"Kestrel"}, {3, 21, 90.0f, 10.0f, L"Bramble"}};
constexpr uint32_t SPEECH_EVERY_MS = 7000;
// The first walker says a line now and then, in a dialogue bubble.
constexpr uint32_t NPC_LINE_EVERY_MS = 11000;
const wchar_t      NPC_NAME[] = L"Walker";
const wchar_t      NPC_LINE[] = L"The fields are quiet today.";

// The world the games play: a game map, or with --outpost the outpost of
// the fixture (mission 13), where the party forms, or with --battle-outpost
// the battle outpost (mission 29).
GcLoopbackWorld    s_world;
constexpr uint32_t OUTPOST_MISSION = 13;

// --match: the game is the competitive mission of the fixture with two
// teams (GcLoopbackMatchScript), so that the match-up shows once the map is in;
// the mission status shows the match clock, the teams' score boxes and a
// status line's countdown, and a score sample comes every 2 s
// (GcLoopbackScore.h).
bool s_match = false;
// --observe: the same match, which the player joins as an observer of its
// two teams' players (GcLoopbackObserverMatch.h).
bool s_observe = false;

// The next game is a character-creation game (its travel asked for one).
std::atomic<bool> s_creationGame{false};
// Kestrel asks the player to trade after the join (--trade-invite).
bool s_tradeInvite = false;
// The player leads the loopback guild (--guild).
bool s_guild = false;
// The game being served is to be closed (a "close game" line came).
std::atomic<bool> s_closeGame{false};
// The progress takes its next step now (a "progress" line came), and its
// steps come on the game's clock too (--progress-clock).
std::atomic<bool> s_progressNow{false};
// The party is offered a redirect now (a "redirect" line came).
std::atomic<bool> s_redirectNow{false};
// The floating label is to be sent now (a "label" line came).
std::atomic<bool> s_labelNow{false};
// The stylist or the mercenary roster is to be opened now (its line came).
std::atomic<bool> s_stylistNow{false}, s_mercenariesNow{false}, s_bookNow{false};
// --stylist-at MS, --mercenaries-at MS: that window opens MS after each join
// as well (make run: 55 s and 70 s).
uint32_t          s_stylistAtMs = 0xFFFFFFFF, s_mercenariesAtMs = 0xFFFFFFFF;
bool              s_progressClock = false;
// --vendor-refuse N: the merchant refuses every transaction with reason N.
// --pvp-character 1: the player's character is a PvP character (its
// inventory's PvP button opens the PvP equipment window).
uint32_t          s_vendorRefuse = 0;
uint32_t          s_accountKind = 0x55;
// --merchant-only: the merchant stands beside the start without the NPC,
// so that the nearest-character key picks it.
bool              s_merchantOnly = false;
// --registrar-only: the guild registrar stands there instead, without the
// NPC, the merchant, the collector and the trainer.
bool              s_registrarOnly = false;
// --cinematic-at MS: the cinematic starts MS after the join (make run: 20 s);
// without it only the "cinematic" command starts it, at once.
uint32_t          s_cinematicAtMs = GC_LOOPBACK_CINEMATIC_NEVER;
std::atomic<bool> s_cinematicNow{false};
// --capture-at MS: the fallen enemy offers a skill capture MS after the join
// (make run: 40 s); without it only the "capture" command offers one.
uint32_t          s_captureAtMs = GC_LOOPBACK_CAPTURE_NEVER;
std::atomic<bool> s_captureNow{false};
// --promotion-at MS: the promotion notice comes MS after each join (make
// run: 30 s); a "promotion" line sends it at once.
uint32_t          s_promotionAtMs = GC_LOOPBACK_PROMOTION_NEVER;
std::atomic<bool> s_promotionNow{false};
// --blurbs-at MS: the notices and unlocks come MS after the join (make run:
// 10 s); without it only the "blurbs" command sends them, at once.
uint32_t          s_blurbsAtMs = GC_LOOPBACK_BLURBS_NEVER;
std::atomic<bool> s_blurbsNow{false};
// --feats-at MS: the feat board opens MS after the join (GcLoopbackFeats.h).
// The "book" command opens the bound book at once (GcLoopbackBooks.h).
// --vote-at MS: in an outpost the server asks for a vote MS after the join
// (make run: 25 s); without it never.
uint32_t          s_voteAtMs = 0;
uint32_t          s_featsAtMs = 0;

// The characters created in creation games, listed by the login server
// after the scripted ones (a name created again replaces its record).
std::mutex                         s_createdMutex;
std::vector<GcTestCharacterRecord> s_created;

void AddCreated(const GcTestCharacterRecord& c) {
    std::lock_guard<std::mutex> lock(s_createdMutex);
    for (GcTestCharacterRecord& known : s_created) {
        if (known.name == c.name) {
            known = c;
            return;
        }
    }
    s_created.push_back(c);
}

// A summary upload (9 {trans, name (20), summary bytes, summary}) for a
// created character replaces its summary; the scripted ones keep theirs.
void UpdateCreated(const GcTestRecord& r) {
    const std::wstring name  = GcLoopbackRecordName(r, 8, 20);
    const uint32_t     bytes = r.U32(48);
    if (bytes > CHAR_SUMMARY_MAX_BYTES || 52 + bytes > r.bytes.size())
        return;
    std::lock_guard<std::mutex> lock(s_createdMutex);
    for (GcTestCharacterRecord& known : s_created)
        if (known.name == name)
            known.summary.assign(r.bytes.begin() + 52, r.bytes.begin() + 52 + bytes);
}

std::vector<GcTestCharacterRecord> AccountCharacters() {
    std::vector<GcTestCharacterRecord> all = GcTestScriptedCharacters();
    std::lock_guard<std::mutex>        lock(s_createdMutex);
    all.insert(all.end(), s_created.begin(), s_created.end());
    return all;
}

// The account's preference blob as the login server keeps it: what the
// client last uploaded (client messages 33 {bytes} and 32 {chunk}, answered
// with 27 once whole), at first the development account's (its key for the
// first hero commander, GcLoopbackCommanders.h) or, with
// --concise-offer, a new account's blob: version 8 and the flags section
// {n, n mask bytes, n value bytes} with persistent flag 79 set, the concise
// skill text offer still to be shown (sk/pref/PrefBlob.cpp).
std::vector<uint8_t> s_accountPrefs = GcLoopbackCommanderAccountPrefs();
std::vector<uint8_t> s_upload;
uint32_t             s_offerFlags;   // --offer-flags: what the offer query answers
uint32_t             s_uploadBytes;

std::vector<uint8_t> NewAccountPrefs() {
    constexpr uint32_t MASK_BYTES = 12, OFFER_PENDING = 79;
    std::vector<uint8_t> blob = {8, 0, 'f', (uint8_t)(1 + 2 * MASK_BYTES), 0, (uint8_t)MASK_BYTES};
    for (uint32_t half = 0; half < 2; ++half)
        for (uint32_t i = 0; i < MASK_BYTES; ++i)
            blob.push_back(i == OFFER_PENDING / 8 ? (uint8_t)(1u << (OFFER_PENDING % 8)) : 0);
    return blob;
}

void Print(const char* text) {
    printf("%s\n", text);
    fflush(stdout);
}

// One login session after another: the session handshake, the token login
// (56), whenever the client plays, the play (53) and the travel (41 or 37), character
// deletes and renames, and the in-game store's requests.
void ServeLogins(CGcTestServer& auth, ExeAddrRecord game, GcTestStoreAccount& store) {
    for (;;) {
        GcTestSession session;
        if (!GcTestAcceptSession(auth, &session, WAIT_FOREVER_MS))
            continue;
        Print("login: session");
        GcLoopbackSendMotd(auth);
        CGcLoopbackFriends friends;
        friends.AddOnline(s_others[1].name);
        while (auth.Pump(PUMP_MS)) {
            for (const GcTestRecord& r : auth.TakeReceived()) {
                if (r.code == 56) {
                    GcTestLoginReply reply;
                    reply.value = 23;   // the agreement of the account's region is accepted
                    reply.matrixCard = false;
                    reply.characters = AccountCharacters();
                    reply.products.insert(reply.products.end(), {1, 2});   // two slots more: room to create
                    reply.prefs = s_accountPrefs;
                    reply.loginValue = s_accountKind;
                    GcTestSendLoginReplies(auth, r.U32(4), reply);
                    // The account's friends: Bramble, online (the friends window
                    // lists it, the chat's name completions offer it).
                    friends.SendAll(auth);
                    char line[80];
                    snprintf(line, sizeof(line), "login: the test account logged in with %u characters",
                             (uint32_t)reply.characters.size());
                    Print(line);
                } else if (r.code == 10) {
                    // Play: the character is free to enter (27 closes the
                    // transaction without an error).
                    auth.Send(CGcRecord(27).U32(r.U32(4)).U32(0).U32(0).U32(0));
                    Print("login: client message 10 (play) answered");
                } else if (r.code == 53) {
                    // The offer query of character select: the offer flags
                    // (38; --offer-flags, 0 lets the client's table choose),
                    // then the close (27 without an error).
                    auth.Send(CGcRecord(38).U32(r.U32(4)).U32(s_offerFlags));
                    auth.Send(CGcRecord(27).U32(r.U32(4)).U32(0).U32(0).U32(0));
                    char line[48];
                    snprintf(line, sizeof(line), "login: offer sent (flags 0x%x)", s_offerFlags);
                    Print(line);
                } else if (r.code == 7 || r.code == 42 || r.code == 55) {
                    // A delete (7), a rename (42) or a paid rename (55):
                    // accepted (reply 27 without an error).
                    auth.Send(CGcRecord(27).U32(r.U32(4)).U32(0).U32(0).U32(0));
                    Print(r.code == 7 ? "login: delete accepted" : "login: rename accepted");
                } else if (r.code == 9) {
                    // The summary a character left the game with: kept,
                    // and the upload closed without an error.
                    UpdateCreated(r);
                    auth.Send(CGcRecord(27).U32(r.U32(4)).U32(0).U32(0).U32(0));
                    char line[64];
                    snprintf(line, sizeof(line), "login: summary uploaded (%u bytes)", r.U32(48));
                    Print(line);
                } else if (r.code == 41 || r.code == 37) {
                    s_creationGame = r.U32(8) == MISSION_GAME_TYPE_CHAR_CREATE;
                    GcTestSendTravelReply(auth, r, game);
                    Print(("login: travel answered with the game server at " +
                           DevHostText(ntohl(game.addr.addr))).c_str());
                } else if (r.code == 33) {
                    // An upload of the account's preferences: its size, then its chunks.
                    s_uploadBytes = r.U32(8);
                    s_upload.clear();
                } else if (r.code == 32) {
                    uint32_t chunk = r.U32(8);
                    if (chunk > 512 || 12 + chunk > r.bytes.size() || s_upload.size() + chunk > s_uploadBytes)
                        continue;
                    s_upload.insert(s_upload.end(), r.bytes.begin() + 12, r.bytes.begin() + 12 + chunk);
                    if (s_upload.size() == s_uploadBytes) {
                        s_accountPrefs = s_upload;
                        auth.Send(CGcRecord(27).U32(r.U32(4)).U32(0).U32(0).U32(0));
                        char line[64];
                        snprintf(line, sizeof(line), "login: account preferences kept (%u bytes)", s_uploadBytes);
                        Print(line);
                    }
                } else if (std::string line; GcLoopbackAccountAnswer(auth, r, &line)) {
                    Print(line.c_str());
                } else if (std::string line; friends.Answer(auth, r, &line)) {
                    Print(("login: " + line).c_str());
                } else if (GcTestStoreAnswer(auth, r, store)) {
                    Print(("login: store " + store.log.back()).c_str());
                } else {
                    char line[64];
                    snprintf(line, sizeof(line), "login: client message %u", r.code);
                    Print(line);
                }
            }
        }
        Print("login: session closed");
    }
}

// The agents after the script: the clock, the walkers on a square beside
// the start point, and the player's character at the start point in the
// player's team, handed to the client's control.
void StartAgents(CGcTestServer& server, CGcTestAgentLoop& loop, const GcLoopbackWorld& world) {
    loop.Start(server, CLOCK_START_MS);
    server.Send(GcTestAgentCreate(world.agent, SK_AGENTDEF_CHAR, world.startX, world.startY,
                                  CHAR_CLASS_PLAYER_BASE + world.playerId));
    server.Send(CGcRecord(AGENT_MSG_SET_TEAM).U32(world.agent).U32(world.teamToken));
    server.Send(CGcRecord(AGENT_MSG_DEF_EVENT).U32(world.agent).U32(3));
    server.Send(GcTestAgentCreate(GADGET_AGENT, GC_LOOPBACK_GADGET_DEF, world.startX + 150.0f, world.startY + 60.0f));
    server.Send(GcLoopbackGadget(GADGET_AGENT, GC_LOOPBACK_GADGET_MODEL, GADGET_KIND_TARGETABLE, 100, L"Lever"));
    // The player leads a party with the first other player in it.
    server.Send(GcLoopbackOwnParty(GC_LOOPBACK_PARTY, true));
    server.Send(GcLoopbackPartyPlayer(GC_LOOPBACK_PARTY, world.playerId, L"Hero"));
    server.Send(GcLoopbackPartyPlayer(GC_LOOPBACK_PARTY, s_others[0].playerId, s_others[0].name));
    for (const CGcRecord& r : GcLoopbackCommanderScript(world.playerId, GC_LOOPBACK_PARTY, world.agent, world.teamToken,
                                                        world.startX, world.startY,
                                                        CHAR_CLASS_MONSTER_BASE + WALKER_MONSTER))
        server.Send(r);
    for (const CGcRecord& r : GcLoopbackRecordScript(world))
        server.Send(r);
    // With the guild, Kestrel belongs to the allied guild.
    for (const OtherPlayer& o : s_others) {
        uint32_t guild = s_guild && o.playerId == s_others[0].playerId ? GC_LOOPBACK_GUILD_ALLY : 0;
        server.Send(GcLoopbackOtherPlayer(o.playerId, o.agent, o.name, guild));
        server.Send(GcTestAgentCreate(o.agent, SK_AGENTDEF_CHAR, world.startX + o.dx, world.startY + o.dy,
                                      CHAR_CLASS_PLAYER_BASE + o.playerId));
    }
    for (const CGcRecord& r : GcLoopbackPartyScript(world, GC_LOOPBACK_PARTY, s_others[0].playerId, FIGHT_ENEMY,
                                                    CHAR_CLASS_MONSTER_BASE + WALKER_MONSTER))
        server.Send(r);
    if (world.mapKind == 0) {
        for (const CGcRecord& r : GcLoopbackSearchScript())
            server.Send(r);
        for (const CGcRecord& r : GcLoopbackOutpostHenchmenScript(world.startX, world.startY,
                                                                  CHAR_CLASS_MONSTER_BASE + WALKER_MONSTER))
            server.Send(r);
    }
    if (s_observe) {
        for (const CGcRecord& r : GcLoopbackObservedPlayerRows(world))
            server.Send(r);
        Print("game: observe: two teams of players, the first team's first player watched");
    }
    if (world.mapKind == 0 && world.mission == GC_LOOPBACK_BATTLE_OUTPOST_MISSION) {
        for (const CGcRecord& r : GcLoopbackBattleOutpostScript())
            server.Send(r);
        server.Send(GcLoopbackTournamentOwnEntry());
    }
    char line[160];
    snprintf(line, sizeof(line),
             "game: %u walkers created (agents %u..%u), the player's character is agent %u, the gadget agent %u",
             loop.Count(), loop.Id(0), loop.Id(loop.Count() - 1), world.agent, GADGET_AGENT);
    Print(line);
}

// The agents' clock by the real time since the join: a time step (and the
// walkers' turns) whenever it is due, except during the pause.
class CAgentClock {
public:
    explicit CAgentClock(CGcTestAgentLoop& loop) : m_loop(loop), m_start(std::chrono::steady_clock::now()) {}
    void Step(CGcTestServer& server) {
        uint32_t now = (uint32_t)std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now() - m_start)
                           .count();
        if (now >= PAUSE_AT_MS && now < PAUSE_AT_MS + PAUSE_MS) {
            if (!m_paused)
                Print("game: time messages paused for 2 s");
            m_paused = true;
            return;
        }
        if (m_paused) {
            Print("game: time messages go on");
            m_paused = false;
            m_skipped = PAUSE_MS;
        }
        uint32_t clock = now - m_skipped;
        while (clock - m_sent >= STEP_MS) {
            uint32_t step = clock - m_sent < 2 * STEP_MS ? clock - m_sent : STEP_MS;
            m_loop.Step(server, step);
            m_sent += step;
        }
    }

private:
    CGcTestAgentLoop&                     m_loop;
    std::chrono::steady_clock::time_point m_start;
    uint32_t                              m_sent = 0;
    uint32_t                              m_skipped = 0;
    bool                                  m_paused = false;
};

// The gadget's turn by the real time since the join: every ACT_MS its
// action for a second, then its idle, and a launch half way between; and
// the item it drops after each fight.
class CGadgetActs {
public:
    explicit CGadgetActs(const GcLoopbackWorld& world) : m_world(world) {}
    void Step(CGcTestServer& server) {
        uint32_t now = (uint32_t)std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now() - m_start)
                           .count();
        uint32_t phase = now / (ACT_MS / 8);
        if (phase == m_phase)
            return;
        m_phase = phase;
        if (phase % 8 == 1) {
            server.Send(GcLoopbackGadgetAction(GADGET_AGENT, true));
            Print("game: the gadget acts");
        } else if (phase % 8 == 2) {
            server.Send(GcLoopbackGadgetAction(GADGET_AGENT, false));
        } else if (phase % 8 == 5) {
            server.Send(GcLoopbackGadgetLaunch(GADGET_AGENT));
            Print("game: the gadget launches");
        }
        Drop(server, now);
    }

private:
    // Every DROP_CYCLE_MS, DROP_AT_MS in, the gadget drops an item, which
    // appears at its action's trigger (the fight's enemy drops its own
    // loot with its death); PICK_UP_MS later the player's character picks
    // it up, and then it leaves.
    void Drop(CGcTestServer& server, uint32_t now) {
        uint32_t cycle = now / DROP_CYCLE_MS, at = now % DROP_CYCLE_MS;
        uint32_t item = ITEM_AGENT_FIRST + cycle % 64;
        uint32_t step = at >= DROP_AT_MS + PICK_UP_MS + 1000 ? 3 : at >= DROP_AT_MS + PICK_UP_MS ? 2
                      : at >= DROP_AT_MS                     ? 1
                                                             : 0;
        if (cycle != m_cycle) {
            m_cycle = cycle;
            m_step = 0;
        }
        for (; m_step < step; ++m_step) {
            if (m_step == 0) {
                Print("game: the gadget drops an item");
                server.Send(GcTestAgentCreate(item, GC_LOOPBACK_ITEM_DEF, m_world.startX + 190.0f,
                                              m_world.startY + 60.0f, GC_LOOPBACK_ITEM));
                server.Send(GcLoopbackDefEvent(item, GADGET_AGENT));
                server.Send(GcLoopbackGadgetAction(GADGET_AGENT, true));
            } else if (m_step == 1) {
                Print("game: the player's character picks the item up");
                server.Send(GcLoopbackGadgetAction(GADGET_AGENT, false));
                server.Send(GcLoopbackDefEvent(item, m_world.agent));
            } else {
                server.Send(CGcRecord(AGENT_MSG_REMOVE).U32(item));
            }
        }
    }

    const GcLoopbackWorld&                m_world;
    uint32_t                              m_cycle = 0;
    uint32_t                              m_step = 0;
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    uint32_t                              m_phase = 0;
};

// A chat line the client sent comes back to it as the player's line on
// the channel its designator names (commands are not echoed).
void EchoChat(CGcTestServer& server, const GcTestRecord& r) {
    std::wstring line = r.Str(4);
    static const wchar_t designators[] = L"%!@#$\"";
    static const uint32_t channels[] = {0, 3, 9, 11, 12, 14};
    const wchar_t* at = line.empty() ? nullptr : wcschr(designators, line[0]);
    if (!at || !*at)
        return;
    server.Send(GcLoopbackChatFromName(channels[at - designators], line.c_str() + 1, L"Hero"));
}

// A character-creation game: the candidate, then the answers to the
// profession, dye and create requests, until the client leaves.
void ServeCreation(CGcLoopbackGameServer& game, const GcLoopbackWorld& world) {
    Print("game: joined for character creation");
    GcLoopbackCreation state;
    while (game.Server().Pump(STEP_MS)) {
        for (const GcTestRecord& r : game.Server().TakeReceived()) {
            Print(("game: " + GcLoopbackDescribe(r)).c_str());
            for (const CGcRecord& answer : GcLoopbackCreationAnswer(r, world, &state))
                game.Server().Send(answer);
            if (r.code == 145) {
                AddCreated(GcLoopbackCreatedCharacter(r, state));
                Print("game: the character was created; the login server lists it");
            }
        }
    }
    Print("game: the client left character creation");
}

// One game after another: the join, the script and the agents, then the
// agents' clock and the client's messages.
void ServeGames(CGcLoopbackGameServer& game) {
    GcLoopbackWorld world = s_world;
    for (;;) {
        bool creation = false;
        auto choose   = [&] {
            creation = s_creationGame.exchange(false);
            return creation ? GcLoopbackCreationScript(world) : game.script;
        };
        if (!game.Join(choose, WAIT_FOREVER_MS))
            continue;
        if (creation) {
            ServeCreation(game, world);
            continue;
        }
        char line[128];
        snprintf(line, sizeof(line), "game: joined, %u scripted messages sent", (uint32_t)game.script.size());
        Print(line);
        CGcTestAgentLoop loop(WALKERS, SK_AGENTDEF_CHAR, world.startX + 100.0f, world.startY - 100.0f, 200.0f,
                              CHAR_CLASS_MONSTER_BASE + WALKER_MONSTER);
        StartAgents(game.Server(), loop, world);
        game.Server().Send(GcLoopbackTemplateLinkLine());
        game.Server().Send(GcLoopbackChatLine(10, L"Welcome to the loopback server."));
        for (const CGcRecord& r : GcLoopbackLatencyRows())
            game.Server().Send(r);
        const bool     others = !s_merchantOnly && !s_registrarOnly;
        CGcLoopbackNpc npc;
        if (others)
            npc.Join(game.Server(), world);
        CGcLoopbackVendor vendor(s_vendorRefuse, GC_LOOPBACK_GOLD);
        if (!s_registrarOnly)
            vendor.Join(game.Server(), world);
        CGcLoopbackCollector collector(others);
        collector.Join(game.Server(), world);
        CGcLoopbackBooks books;
        books.Join(game.Server());
        CGcLoopbackTrainer trainer(s_vendorRefuse, 1);
        if (others)
            trainer.Join(game.Server(), world);
        GcLoopbackQuestStart(game.Server(), world);
        CGcLoopbackGuild guild;
        if (s_guild)
            guild.Join(game.Server());
        CGcLoopbackRegistrar registrar;
        if (!s_merchantOnly)
            registrar.Join(game.Server(), world, s_registrarOnly);
        for (const CGcRecord& r : GcLoopbackCompassScript(world.startX, world.startY))
            game.Server().Send(r);
        game.Server().Send(GcLoopbackMapUnlocks());
        GcLoopbackCompassState compass;
        CAgentClock clock(loop);
        CGadgetActs gadget(world);
        CGcLoopbackParty party(GC_LOOPBACK_PARTY, world.playerId);
        CGcLoopbackSearch search(L"Hero");
        CGcLoopbackSkillUses skillUses(world.agent);
        CGcLoopbackItems items(world.agent);
        CGcLoopbackPvp pvp;
        CGcLoopbackTrade trade(s_tradeInvite);
        CGcLoopbackProgress progress;
        CGcLoopbackCinematic cinematic(s_cinematicAtMs);
        bool                 stylistOpened = false, mercenariesOpened = false;
        bool                 promotionSent = false;
        CGcLoopbackCapture   capture(s_captureAtMs, FIGHT_ENEMY);
        CGcLoopbackBlurbs    blurbs(s_blurbsAtMs);
        CGcLoopbackMatchScores matchScores;
        for (const CGcRecord& row : progress.Start())
            game.Server().Send(row);
        game.Server().Send(GcTestAgentCreate(FIGHT_ENEMY, SK_AGENTDEF_CHAR, world.startX + 60.0f, world.startY,
                                             CHAR_CLASS_MONSTER_BASE + WALKER_MONSTER));
        game.Server().Send(GcLoopbackFoeTeam(FIGHT_ENEMY));
        std::vector<GcLoopbackFightStep> fight = GcLoopbackFightScript(world, FIGHT_ENEMY, FIGHT_START_MS);
        // The enemy's loot goes with the fight's messages (the agent and the
        // character messages share the connection).
        for (GcLoopbackFightStep& step : GcLoopbackFightDropScript(world, FIGHT_ENEMY, FIGHT_LOOT,
                                                                   world.startX + 70.0f, world.startY + 20.0f,
                                                                   FIGHT_START_MS))
            fight.push_back(std::move(step));
        fight.push_back({GC_LOOPBACK_BUFF_ENDS_MS, GcLoopbackEffectEnd(world.agent), "the 20 s buff ends"});
        if (world.mapKind == 0 && s_voteAtMs)
            fight.push_back({s_voteAtMs, GcLoopbackVoteRequest(), "party search: a vote against Sparrow asked"});
        if (s_featsAtMs)
            fight.push_back({s_featsAtMs, GcLoopbackFeatBoardOpen(world.agent), "feats: the feat board opens"});
        std::stable_sort(fight.begin(), fight.end(), [](const GcLoopbackFightStep& a, const GcLoopbackFightStep& b) {
            return a.atMs < b.atMs;
        });
        size_t                           fightNext = 0;
        auto                             joined = std::chrono::steady_clock::now();
        auto                             lastSpeech = std::chrono::steady_clock::now();
        s_closeGame = false;
        auto                             lastNpcLine = std::chrono::steady_clock::now();
        while (game.Server().Pump(STEP_MS)) {
            if (s_closeGame.exchange(false)) {
                Print("game: the connection closed as asked");
                game.Server().Close();
                break;
            }
            uint32_t sinceJoin = (uint32_t)std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now() - joined)
                                     .count();
            for (; fightNext < fight.size() && fight[fightNext].atMs <= sinceJoin; ++fightNext) {
                game.Server().Send(fight[fightNext].record);
                if (!fight[fightNext].note.empty())
                    Print(("game: " + fight[fightNext].note).c_str());
            }
            if (s_match || s_observe) {
                std::string note;
                for (const CGcRecord& row : matchScores.Step(sinceJoin, &note))
                    game.Server().Send(row);
                if (!note.empty())
                    Print(("game: " + note).c_str());
            }
            if (s_redirectNow.exchange(false)) {
                game.Server().Send(CGcRecord(475).U32(1));
                Print("game: party: a redirect offered");
            }
            std::string progressNote;
            for (const CGcRecord& row :
                 progress.Step(s_progressClock ? sinceJoin : 0, s_progressNow.exchange(false), &progressNote))
                game.Server().Send(row);
            if (!progressNote.empty())
                Print(("game: " + progressNote).c_str());
            if (s_labelNow.exchange(false)) {
                game.Server().Send(GcLoopbackLabel());
                Print("game: a floating label");
            }
            if (!stylistOpened && sinceJoin >= s_stylistAtMs)
                stylistOpened = s_stylistNow = true;
            if (!mercenariesOpened && sinceJoin >= s_mercenariesAtMs)
                mercenariesOpened = s_mercenariesNow = true;
            if (!promotionSent && sinceJoin >= s_promotionAtMs)
                promotionSent = s_promotionNow = true;
            if (s_promotionNow.exchange(false)) {
                game.Server().Send(GcLoopbackPromotionNotice());
                Print("game: a promotion notice");
            }
            if (s_stylistNow.exchange(false)) {
                game.Server().Send(GcLoopbackOpenWindow(world.agent, GC_LOOPBACK_OPEN_STYLIST));
                Print("game: the stylist opens");
            }
            if (s_bookNow.exchange(false)) {
                game.Server().Send(CGcRecord(345).U32(GC_LOOPBACK_BOOK).U32(0));
                Print("game: the bound book opens");
            }
            if (s_mercenariesNow.exchange(false)) {
                game.Server().Send(GcLoopbackOpenWindow(world.agent, GC_LOOPBACK_OPEN_MERCENARIES));
                Print("game: the mercenary roster opens");
            }
            if (std::string note = npc.Step(game.Server(), sinceJoin); !note.empty())
                Print(("game: " + note).c_str());
            if (std::string note = trade.Step(game.Server(), sinceJoin); !note.empty())
                Print(("game: " + note).c_str());
            if (std::string note = cinematic.Step(game.Server(), sinceJoin, s_cinematicNow.exchange(false));
                !note.empty())
                Print(("game: " + note).c_str());
            if (std::string note = capture.Step(game.Server(), sinceJoin, s_captureNow.exchange(false)); !note.empty())
                Print(("game: " + note).c_str());
            if (std::string note = blurbs.Step(game.Server(), sinceJoin, s_blurbsNow.exchange(false)); !note.empty())
                Print(("game: " + note).c_str());
            if (std::chrono::steady_clock::now() - lastSpeech > std::chrono::milliseconds(SPEECH_EVERY_MS)) {
                lastSpeech = std::chrono::steady_clock::now();
                game.Server().Send(GcLoopbackChatFromPlayer(3, L"Well met, Hero!", s_others[0].playerId));
            }
            if (std::chrono::steady_clock::now() - lastNpcLine > std::chrono::milliseconds(NPC_LINE_EVERY_MS)) {
                lastNpcLine = std::chrono::steady_clock::now();
                game.Server().Send(GcLoopbackNpcLine(loop.Id(0), NPC_NAME, NPC_LINE, true));
                Print("game: the first walker says a line");
            }
            for (const CGcRecord& r : GcLoopbackCompassStep(&compass, sinceJoin, world.startX + s_others[0].dx,
                                                            world.startY + s_others[0].dy))
                game.Server().Send(r);
            for (const GcTestRecord& r : game.Server().TakeReceived()) {
                Print(("game: " + GcLoopbackDescribe(r)).c_str());
                std::string compassNote;
                for (const CGcRecord& answer : GcLoopbackCompassHear(&compass, r, &compassNote))
                    game.Server().Send(answer);
                if (!compassNote.empty())
                    Print(("game: " + compassNote).c_str());
                for (const CGcRecord& activation : GcLoopbackSkillActivation(r, world.agent))
                    game.Server().Send(activation);
                if (r.code == 106)
                    EchoChat(game.Server(), r);
                if (std::string note = GcLoopbackTemplateHear(game.Server(), r); !note.empty())
                    Print(("game: " + note).c_str());
                for (const CGcRecord& answer : GcLoopbackVisibilityAnswer(r))
                    game.Server().Send(answer);
                if (std::string note = GcLoopbackStylistHear(r); !note.empty())
                    Print(("game: " + note).c_str());
                if (std::string note = npc.Hear(game.Server(), r); !note.empty())
                    Print(("game: " + note).c_str());
                if (std::string note = GcLoopbackStorageHear(game.Server(), r, world); !note.empty())
                    Print(("game: " + note).c_str());
                if (std::string note = trade.Hear(game.Server(), r); !note.empty())
                    Print(("game: " + note).c_str());
                if (std::string note = s_guild ? guild.Hear(game.Server(), r) : std::string(); !note.empty())
                    Print(("game: " + note).c_str());
                if (s_guild && r.code == 194)   // the guild left: the character's record names none
                    game.Server().Send(GcLoopbackOwnPlayer(world, 0));
                if (std::string note = cinematic.Hear(game.Server(), r, sinceJoin); !note.empty())
                    Print(("game: " + note).c_str());
                if (std::string note = capture.Hear(game.Server(), r); !note.empty())
                    Print(("game: " + note).c_str());
                if (std::string note = books.Hear(game.Server(), r); !note.empty())
                    Print(("game: " + note).c_str());
                if (std::string note = GcLoopbackFeatsHear(game.Server(), r); !note.empty())
                    Print(("game: " + note).c_str());
                if (std::string note = collector.Hear(game.Server(), r); !note.empty())
                    Print(("game: " + note).c_str());
                else if (std::string sold = vendor.Hear(game.Server(), r); !sold.empty())
                    Print(("game: " + sold).c_str());
                if (std::string note = trainer.Hear(game.Server(), r); !note.empty())
                    Print(("game: " + note).c_str());
                if (std::string note = s_merchantOnly ? std::string() : registrar.Hear(game.Server(), r); !note.empty())
                    Print(("game: " + note).c_str());
                skillUses.Answer(r, sinceJoin, [](const std::string& note) { Print(("game: " + note).c_str()); });
                for (const CGcRecord& row : items.Answer(r, [](const std::string& n) { Print(("game: " + n).c_str()); }))
                    game.Server().Send(row);
                for (const CGcRecord& row : pvp.Answer(r, [](const std::string& n) { Print(("game: " + n).c_str()); }))
                    game.Server().Send(row);
                GcLoopbackQuestAnswer(game.Server(), r, [](const std::string& note) { Print(("game: " + note).c_str()); });
                for (const CGcRecord& row :
                     party.Answer(r, sinceJoin, [](const std::string& n) { Print(("game: " + n).c_str()); }))
                    game.Server().Send(row);
                for (const CGcRecord& row : search.Answer(r, [](const std::string& n) { Print(("game: " + n).c_str()); }))
                    game.Server().Send(row);
                for (const CGcRecord& row :
                     GcLoopbackTournamentAnswer(r, [](const std::string& n) { Print(("game: " + n).c_str()); }))
                    game.Server().Send(row);
                for (const CGcRecord& row :
                     GcLoopbackObserveAnswer(r, [](const std::string& n) { Print(("game: " + n).c_str()); }))
                    game.Server().Send(row);
            }
            for (const CGcRecord& row : party.Step(sinceJoin))
                game.Server().Send(row);
            clock.Step(game.Server());
            gadget.Step(game.Server());
            skillUses.Step(game.Server(), sinceJoin);
        }
        Print("game: the client left");
    }
}

// The game server on the first free of its loopback addresses at the port;
// null when all are taken.
std::unique_ptr<CGcLoopbackGameServer> BindGameServer(uint16_t port) {
    for (uint32_t i = 0; i < DEV_GAME_HOSTS; ++i) {
        std::unique_ptr<CGcLoopbackGameServer> game(new CGcLoopbackGameServer(DEV_GAME_HOST_FIRST + i, port));
        if (game->Bound())
            return game;
    }
    return nullptr;
}

// The commands of the standard input, a line each, until it ends.
void ReadCommands() {
    char line[64];
    while (fgets(line, sizeof(line), stdin)) {
        if (!strncmp(line, "close game", 10))
            s_closeGame = true;
        else if (!strncmp(line, "progress", 8))
            s_progressNow = true;
        else if (!strncmp(line, "redirect", 8))
            s_redirectNow = true;
        else if (!strncmp(line, "label", 5))
            s_labelNow = true;
        else if (!strncmp(line, "stylist", 7))
            s_stylistNow = true;
        else if (!strncmp(line, "mercenaries", 11))
            s_mercenariesNow = true;
        else if (!strncmp(line, "cinematic", 9))
            s_cinematicNow = true;
        else if (!strncmp(line, "capture", 7))
            s_captureNow = true;
        else if (!strncmp(line, "promotion", 9))
            s_promotionNow = true;
        else if (!strncmp(line, "blurbs", 6))
            s_blurbsNow = true;
        else if (!strncmp(line, "book", 4))
            s_bookNow = true;
    }
}

}  // namespace

// The file server's files: the development manifest, and under another
// program file id than the build's the image given (or one without a
// signature); false when the image cannot be read.
bool FileServerFiles(uint32_t programFileId, const char* imagePath, std::map<uint32_t, std::string>* files) {
    *files = FcTestDevManifest();
    if (programFileId == FC_DEV_PROGRAM_FILE_ID)
        return true;
    if (!imagePath) {
        (*files)[programFileId] = "MZ a development program file without a signature";
        return true;
    }
    FILE* f = fopen(imagePath, "rb");
    if (!f)
        return false;
    std::string image;
    char        buffer[65536];
    for (size_t got; (got = fread(buffer, 1, sizeof(buffer), f)) > 0;)
        image.append(buffer, got);
    fclose(f);
    (*files)[programFileId] = image;
    return true;
}

int main(int argc, char** argv) {
    uint16_t           gamePort = 6112;
    uint32_t           programFileId = FC_DEV_PROGRAM_FILE_ID;
    const char*        programImage = nullptr;
    GcTestStoreAccount store;
    store.status = 176;
    for (int i = 1; i + 1 < argc; ++i) {
        if (!strcmp(argv[i], "--game-port"))
            gamePort = (uint16_t)atoi(argv[i + 1]);
        else if (!strcmp(argv[i], "--store-status"))
            store.status = (uint32_t)strtoul(argv[i + 1], nullptr, 10);
        else if (!strcmp(argv[i], "--store-retries"))
            store.checkoutRetries = (uint32_t)strtoul(argv[i + 1], nullptr, 10);
        else if (!strcmp(argv[i], "--store-purchase"))
            store.purchaseResult = (uint32_t)strtoul(argv[i + 1], nullptr, 10);
        else if (!strcmp(argv[i], "--account-kind"))
            s_accountKind = (uint32_t)strtoul(argv[i + 1], nullptr, 10);
        else if (!strcmp(argv[i], "--offer-flags"))
            s_offerFlags = (uint32_t)strtoul(argv[i + 1], nullptr, 0);
        else if (!strcmp(argv[i], "--vendor-refuse"))
            s_vendorRefuse = (uint32_t)strtoul(argv[i + 1], nullptr, 10);
        else if (!strcmp(argv[i], "--pvp-character"))
            s_world.classFlags = strtoul(argv[i + 1], nullptr, 10) ? GC_LOOPBACK_PVP_CHARACTER : 0;
        else if (!strcmp(argv[i], "--cinematic-at"))
            s_cinematicAtMs = (uint32_t)strtoul(argv[i + 1], nullptr, 10);
        else if (!strcmp(argv[i], "--stylist-at"))
            s_stylistAtMs = (uint32_t)strtoul(argv[i + 1], nullptr, 10);
        else if (!strcmp(argv[i], "--mercenaries-at"))
            s_mercenariesAtMs = (uint32_t)strtoul(argv[i + 1], nullptr, 10);
        else if (!strcmp(argv[i], "--capture-at"))
            s_captureAtMs = (uint32_t)strtoul(argv[i + 1], nullptr, 10);
        else if (!strcmp(argv[i], "--promotion-at"))
            s_promotionAtMs = (uint32_t)strtoul(argv[i + 1], nullptr, 10);
        else if (!strcmp(argv[i], "--blurbs-at"))
            s_blurbsAtMs = (uint32_t)strtoul(argv[i + 1], nullptr, 10);
        else if (!strcmp(argv[i], "--feats-at"))
            s_featsAtMs = (uint32_t)strtoul(argv[i + 1], nullptr, 10);
        else if (!strcmp(argv[i], "--vote-at"))
            s_voteAtMs = (uint32_t)strtoul(argv[i + 1], nullptr, 10);
        else if (!strcmp(argv[i], "--program-id"))
            programFileId = (uint32_t)strtoul(argv[i + 1], nullptr, 10);
        else if (!strcmp(argv[i], "--program-image"))
            programImage = argv[i + 1];
    }
    for (int i = 1; i < argc; ++i) {
        if (!strcmp(argv[i], "--concise-offer"))
            s_accountPrefs = NewAccountPrefs();
        else if (!strcmp(argv[i], "--outpost"))
            s_world.mapKind = 0, s_world.mission = OUTPOST_MISSION;
        else if (!strcmp(argv[i], "--battle-outpost"))
            s_world.mapKind = 0, s_world.mission = GC_LOOPBACK_BATTLE_OUTPOST_MISSION;
        else if (!strcmp(argv[i], "--trade-invite"))
            s_tradeInvite = true;
        else if (!strcmp(argv[i], "--guild"))
            s_guild = true, s_world.guild = GC_LOOPBACK_GUILD;
        else if (!strcmp(argv[i], "--progress-clock"))
            s_progressClock = true;
        else if (!strcmp(argv[i], "--merchant-only"))
            s_merchantOnly = true;
        else if (!strcmp(argv[i], "--registrar-only"))
            s_registrarOnly = true;
        else if (!strcmp(argv[i], "--match"))
            s_match = true;
        else if (!strcmp(argv[i], "--observe"))
            s_observe = true;
    }
    std::map<uint32_t, std::string> files;
    if (!FileServerFiles(programFileId, programImage, &files)) {
        fprintf(stderr, "file server: the program image %s cannot be read\n", programImage);
        return 1;
    }
    CFcTestLoopbackFileServer fileServer(files, programFileId, FC_DEV_TABLE_FILE_ID,
                                         [](const std::string& note) { Print(note.c_str()); });
    if (!fileServer.Bound()) {
        fprintf(stderr, "file server: no port on 127.0.0.1\n");
        return 1;
    }
    char line[96];
    snprintf(line, sizeof(line), "file server listening on %s (program file %u)", fileServer.Address().c_str(),
             programFileId);
    for (int i = 1; i < argc; ++i) {
        if (!strcmp(argv[i], "--files-only")) {
            Print(line);
            // Only the file server's own thread works; this one waits
            // until the program is ended.
            std::mutex                   parked;
            std::condition_variable      never;
            std::unique_lock<std::mutex> hold(parked);
            never.wait(hold, [] { return false; });
        }
    }
    std::unique_ptr<CGcLoopbackGameServer> game = BindGameServer(gamePort);
    if (game)
        game->script = s_observe ? GcLoopbackObserveScript(s_world)
                     : s_match   ? GcLoopbackMatchScript(s_world)
                                 : GcLoopbackDefaultScript(s_world);
    if (!game) {
        fprintf(stderr, "game server: %s-%s:%u are all taken\n", DevHostText(DEV_GAME_HOST_FIRST).c_str(),
                DevHostText(DEV_GAME_HOST_FIRST + DEV_GAME_HOSTS - 1).c_str(), gamePort);
        return 1;
    }
    CGcTestServer auth(GC_TEST_AUTH_CHANNEL, 0x7F000001);
    if (!auth.Bound()) {
        fprintf(stderr, "login server: no port on 127.0.0.1\n");
        return 1;
    }
    const std::string fileLine = line;
    ExeAddrRecord     address = game->Address();
    snprintf(line, sizeof(line), "game server listening on %s:%u", DevHostText(ntohl(address.addr.addr)).c_str(),
             gamePort);
    Print(line);
    Print(fileLine.c_str());
    snprintf(line, sizeof(line), "login server listening on 127.0.0.1:%u", auth.Port());
    Print(line);
    std::thread games([&] { ServeGames(*game); });
    std::thread(ReadCommands).detach();
    ServeLogins(auth, address, store);
    games.join();
    return 0;
}
