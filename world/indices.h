// Named entries of the player controller's wired arrays. The scene wires every array in a fixed
// order and the code reaches entries by index; these are the indices the code names. The
// tables of zones, doors and arrivals keep theirs as table columns, and a conversation's lines
// are its timeline (characters/talk_*.cpp). Minimum lengths are in player::describe.
#pragma once

#include <cstddef>

namespace game {

/// `cameras`: the fixed world cameras (the zone and door tables switch on the others).
struct WorldCam {
    enum : size_t {
        kStart = 0,     ///< play begins on it; door 1 switches back to it
        kRestore = 10,  ///< the view of the restore placement
    };
};

/// `points`: 0..33 and 35 are the doors' arrival points (door table in world/passages.cpp); 35 is
/// the street before door 34, where the way out of the massage room leads.
struct Point {
    enum : size_t {
        kRestore = 34,  ///< where a continued story puts the character
    };
};

/// `Lookpoints`: 0..11 what each arrival faces (arrival table in world/walking.cpp).
struct LookPoint {
    enum : size_t {
        kRestore = 12,  ///< what the character faces after the restore placement
    };
};

/// `trans`: the two sound emitters whose distance from the character sets a volume.
struct Emitter {
    enum : size_t {
        kDoor8Room = 0,  ///< source of Sfx::kDoor8Room
        kMachine = 1,    ///< source of Sfx::kMachineRunning
    };
};

/// `textIco`: the bag's three counters.
struct Counter {
    enum : size_t {
        kPieces = 0,  ///< shows lohCount
        kGears = 1,   ///< shows gearCount
        kFuses = 2,   ///< shows fuseCount
    };
};

/// `ef`: sound effects, background sounds and footsteps.
struct Sfx {
    enum : size_t {
        kStory = 0,          ///< begins with a new story; again at door 1, stopped at door 2
        kDoor8Room = 1,      ///< the room behind door 8 (door 9 stops it); volume by distance
        kLockedRattle = 17,  ///< a door that does not open, and door 34
        kStep1 = 19,         ///< the two footsteps of the walk cycle; volume by camera distance
        kStep2 = 20,
        kGeneratorRunning = 24,  ///< door 31 stops it
        kMapOpens = 25,
        kWorldMusic = 26,      ///< starts when play begins
        kMenuMusic = 28,       ///< stops when Continue or New game is taken
        kMachineRunning = 35,  ///< volume by distance to Emitter::kMachine
        kItemTaken = 36,
        kPieceFound = 38,  ///< with the piece notice
        kSmokeStops = 45,  ///< fre's smoke in the café
        kSmokeStarts = 46,
        kHotelRemarkEnd = 48,  ///< closes the player's remark at the hotel
        kNarration = 49,       ///< the opening narration of a new story
    };
};

/// The five door sound pairs (auDor1 .. auDor5): `first` at once, `second` 1 s later. These
/// are the entries 7 to 16 of `ef`.
struct DoorSounds {
    size_t first, second;
};
constexpr DoorSounds kDoorSounds[] = {{10, 7}, {14, 12}, {13, 11}, {9, 8}, {16, 15}};

/// `auT`: the player character's lines that the world says (the conversations' lines are
/// written in their timelines).
struct VoiceLine {
    enum : size_t {
        kDoor2Remark = 1,    ///< the first time through door 2, before the story begins
        kLocked = 70,        ///< at a locked door; while it plays, the locked doors stay silent
        kDoor36Solved = 71,  ///< at door 36 once the temperature panel is solved
        kHeaterFixed = 74,
        kAllPieces = 88,  ///< the seventh piece is counted
        kDoor32Remark = 92,
    };
};

/// `objs`: story props and panels that the story switches on and off.
struct Prop {
    enum : size_t {
        kMachineOpen = 4,         ///< the machine waiting for its gears and fuses
        kMachineClosed = 5,       ///< the machine closed and running
        kKnife = 6,               ///< the knife lying in the cinema
        kKnifeScene = 7,          ///< goes when the knife has been taken
        kNaserBeforeSwap = 20,    ///< the car swapped for the phone: before
        kNaserAfterSwap = 21,     ///< and after
        kDocAfterFollowUp = 22,   ///< shown once doc's follow-up is held
        kCafeBefore = 25,         ///< hidden when the café is set up for dudi's milestone
        kUntilFirstMeeting = 26,  ///< shown from a new story until the first meeting with lbig
    };
};

/// `colTake` and `objTake`: index i is the same item in both, its pickup volume "colTake<i>" and
/// its model lying in the world.
struct Item {
    enum : size_t {
        kFuse1 = 0,
        kFuse2 = 1,
        kGear1 = 2,
        kGear2 = 3,
        kButton = 4,
        kCloth = 5,
        kOil = 6,
        kGoz = 7,  ///< the generator's second supply, with the oil
        kCar = 8,
    };
};

/// `mapHeadings`: the character's map pins by the way it faces, an eighth of a turn apart from
/// north (+z, up the map) round by east (+x).
inline constexpr size_t kHeadings = 8;

/// `icoLog`: the pickup notices; 2 to 9 are the items' own notices (taken with the items), but 4,
/// which no item has, is the machine's.
struct Notice {
    enum : size_t {
        kMachineWhole = 0,  ///< the fourth part is in
        kPiece = 1,         ///< a piece has been found
        kPartFitted = 4,    ///< a gear or a fuse went into the machine; its words say "{in}" of 4
    };
};

/// `tikmap`: the map marks, one per piece, named by the townsperson whose chain leads to it.
struct PieceMark {
    enum : size_t {
        kPman = 0,  ///< the machine fitted, then pman's follow-up
        kVadi = 1,  ///< the temperature panel solved
        kHam = 2,   ///< the heater fixed, then ham's follow-up
        kDudi = 3,  ///< the keypad safe opened after dudi's follow-up
        kDoc = 4,   ///< the phone given in doc's follow-up
        kNazm = 5,  ///< the three cinema finds, then nazm's follow-up
        kSim = 6,   ///< the generator given oil and goz, then sim's follow-up
    };
};

/// `talkCams`: the conversation cameras, a pair per partner (partner in view, then the player
/// character in view), switched over the zone camera.
struct TalkCam {
    enum : size_t {
        kLbig = 0,
        kLbigPlayer = 1,
        kPman = 2,
        kPmanPlayer = 3,
        kVadi = 4,
        kVadiPlayer = 5,
        kHam = 6,
        kHamPlayer = 7,
        kNazm = 8,
        kNazmPlayer = 9,
        kFre = 10,
        kFrePlayer = 11,
        kDudi = 12,
        kDudiPlayer = 13,
        kDudiUnseen = 14,  ///< dudi's lines while dudi is out of sight (the block at door 12)
        kSim = 15,
        kSimPlayer = 16,
        kDoc = 17,
        kDocPlayer = 18,
        kNaser = 19,
        kNaserPlayer = 20,
        kHotel = 21,  ///< the one camera of the hotel remark
    };
};

}  // namespace game
