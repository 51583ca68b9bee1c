#pragma once
// A state graph for animation controllers, read from JSON content ("animation/Rap.json"):
//
//     {"model": "models/Rap",
//      "parameters": {"State": "int", "Attack": "bool", "Blend": {"type": "float", "value": 0.5}},
//      "defaultState": "Rap|Idle",
//      "states": [{"name": "Rap|Idle", "clip": "Idle"}, {"name": "Rap|Walk", "clip": "Walk", "speed": 1.2},
//                 {"name": "Rap|Die", "clip": "Die", "loop": false}],
//      "transitions": [{"from": "Rap|Idle", "to": "Rap|Walk", "when": [["State", "==", 1]], "duration": 0.1},
//                      {"from": ["Rap|Walk", "Rap|Run"], "to": "Rap|Idle", "when": [["State", "==", 0]]},
//                      {"from": "*", "to": "Rap|Die", "when": [["Attack", "==", true]], "exitTime": 0.9}]}
//
// A transition fires when all its conditions hold ("==", "!=", ">", "<" against a number or a boolean) and, with an
// "exitTime", once the state's normalised time has reached it (within each cycle when it is below 1). "duration" is
// the cross-fade in seconds of playback. Transitions from "*" leave any state but never enter the one that plays;
// they are tried first, then the state's own, each in the order written. Clips are the model's animations by name.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/resources.hpp"

namespace engine {

enum class ParameterType { Float, Int, Bool };

struct GraphParameter {
    std::string name;
    ParameterType type = ParameterType::Float;
    float value = 0;  ///< the starting value; whole for integers, 0 or 1 for booleans
};

struct GraphCondition {
    enum class Test { Equals, NotEquals, Greater, Less };
    int parameter = 0;
    Test test = Test::Equals;
    float value = 0;
};

struct GraphState {
    std::string name;
    std::string clip;  ///< empty: a state with no motion, one second long
    float speed = 1;
    bool loop = true;
};

struct GraphTransition {
    int from = -1;  ///< -1: any state
    int to = 0;
    std::vector<GraphCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 0;
    float duration = 0;  ///< seconds
};

class AnimationGraph final : public Asset {
public:
    std::string model;  ///< the content name of the glTF file whose skeleton and clips it plays
    std::vector<GraphParameter> parameters;
    std::vector<GraphState> states;
    std::vector<GraphTransition> transitions;
    int defaultState = 0;
    /// Faults that were skipped while reading, one line each; told once, when the graph is first used.
    std::vector<std::string> problems;
    bool problemsTold = false;

    int FindState(std::string_view name) const;
    int FindParameter(std::string_view name) const;
};

/// Reads a graph from JSON text; the reason in `error` when nothing usable is there.
Decoded DecodeAnimationGraph(const std::vector<unsigned char>& bytes, const std::string& name);

}  // namespace engine
