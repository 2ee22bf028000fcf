// Tags, layer names and texts the shell and the mini-games share.
#pragma once
#include <array>
#include <string>

namespace game::Constants {

// Used as a literal tolerance, so it suits values near 1; at about 1000 a float's own step is
// already larger than this.
inline constexpr float EPSILON = 0.00001f;
inline const std::string PackageName = "com.zo.";
inline const std::string AppName;
inline const std::string AppURL;
inline const std::string StoreURL;
// AppName has to stay declared above this line, because its text is copied in while the variables
// are initialised, in declaration order. The [score] part is stored as it stands; nothing is
// filled in here.
inline const std::string SharingContent = "I got [score] score in this awesome " + AppName + " game! Who can beat me?";
// A fifth string would not compile, but with fewer than four the remaining entries become empty
// texts.
inline const std::array<std::string, 4> RateUsContent = {
    "Give us your valuable feedback to improve the game?",
    "Like " + AppName + "? \nRate it please!",
    "Your precious rating is important to " + AppName + ". \nRate now?",
    "Enjoying the game? \nTell others how cool you play it!",
};

namespace Tag {
// Tags are plain character pointers, so compare their text; equal pointers are not guaranteed for
// equal strings.
inline constexpr const char* Player = "Player";
inline constexpr const char* Human = "Human";
inline constexpr const char* PixelTile = "PixelTile";
inline constexpr const char* Huggy = "Huggy";
inline constexpr const char* Bomb = "Bomb";
inline constexpr const char* DeathZone = "DeathZone";
inline constexpr const char* FallZone = "FallZone";
inline constexpr const char* ZoneA = "ZoneA";
inline constexpr const char* ZoneB = "ZoneB";
// This text is also the beginning of CandyPieceToBreak, so a prefix test would mix up the two.
inline constexpr const char* CandyPiece = "CandyPiece";
inline constexpr const char* CandyPieceToBreak = "CandyPieceToBreak";
inline constexpr const char* Trap = "Trap";
inline constexpr const char* Obstacle = "Obstacle";
inline constexpr const char* Goal = "Goal";
inline constexpr const char* GrabItem = "GrabItem";
inline constexpr const char* DDakjiPaper = "DDakjiPaper";
inline constexpr const char* SafeZone = "SafeZone";
inline constexpr const char* Ground = "Ground";
inline constexpr const char* Marble = "Marble";
}  // namespace Tag

namespace Layer {
// DefineLayers places these three at numbers 5, 6 and 7.
inline constexpr const char* Obstacle = "Obstacle";
inline constexpr const char* DisabledGround = "DisabledGround";
inline constexpr const char* PathPoint = "PathPoint";
}  // namespace Layer

// Defines every layer the game's content uses, once at start.
void DefineLayers();

}  // namespace game::Constants
