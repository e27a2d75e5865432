#pragma once

// The sequences the world's tables start whose code lives in a higher folder (a conversation
// or cutscene in characters/, the recital kiosk in activities/). The world starts them by the
// name their part registers them under (flow/game.cpp assembles the player's registration),
// so the call goes through the engine and not up the layers. A name no part registers throws
// when started; tests/world/started_sequences_test.cpp checks every one against the registry.
namespace game::started {

// Arrivals at a townsperson's stand point (world/walking.cpp), by hit number 1..12.
inline constexpr const char* kTalkLbig = "talk_Lbig";
inline constexpr const char* kTalkPman = "talk_Pman";
inline constexpr const char* kTalkVadi = "talk_vadi";
inline constexpr const char* kTalkLham = "talk_lham";
inline constexpr const char* kTalkNazm = "talk_nazm";
inline constexpr const char* kTalkFre = "talk_fre";
inline constexpr const char* kTalkDudi = "talk_dudi";  // also behind door 12, the first time
inline constexpr const char* kTalkSim = "talk_sim";
inline constexpr const char* kTalkDoc = "talk_doc";
inline constexpr const char* kTalkNaser = "talk_naser";
inline constexpr const char* kEnterToDklpk = "enterToDklpk";  // the recital kiosk
inline constexpr const char* kTalkHotel = "talk_hotel";
// Behind a door (world/passages.cpp).
inline constexpr const char* kDemoMedical = "demoMedical";
inline constexpr const char* kDemoCafeWait = "demoCafeWait";
inline constexpr const char* kMassajDemoStart = "massajDemoStart";
// From an inspection view (world/inspection.cpp).
inline constexpr const char* kTeakKnifeAfterSee = "teakKnifeAfterSee";
inline constexpr const char* kCellDemo = "cellDemo";
inline constexpr const char* kCloseSabaMachine = "closeSabaMachine";

inline constexpr const char* kAll[] = {
    kTalkLbig,    kTalkPman,     kTalkVadi,        kTalkLham,          kTalkNazm,     kTalkFre,
    kTalkDudi,    kTalkSim,      kTalkDoc,         kTalkNaser,         kEnterToDklpk, kTalkHotel,
    kDemoMedical, kDemoCafeWait, kMassajDemoStart, kTeakKnifeAfterSee, kCellDemo,     kCloseSabaMachine,
};

}  // namespace game::started
