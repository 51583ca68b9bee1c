#pragma once
// The floor for skeletal posing: the least work that sampling and posing a skeleton can be, to measure ours by.

namespace bench {

inline constexpr int kSkeletons = 200;
inline constexpr int kBones = 40;
inline constexpr int kClips = 8;
inline constexpr int kKeys = 31;  // one second at 30 keys a second
inline constexpr int kFrames = 200;

/// Runs one round: kFrames frames of kSkeletons skeletons. Returns nanoseconds per skeleton and frame.
double FloorRound();

}  // namespace bench
