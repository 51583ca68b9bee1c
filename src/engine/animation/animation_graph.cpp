/*
 * Turns the JSON text of a state graph into an `AnimationGraph` in which names have become
 * indexes. `DecodeAnimationGraph` parses the text and hands its sections to a `GraphReader` that
 * writes straight into the new graph. The order is parameters, states, transitions, because a
 * transition looks up both of the others by name. A small fault becomes a line in the graph's
 * `problems`, and the faulty piece is dropped or keeps a default. Text that is no JSON object, or
 * a graph left without a state, yields no graph, only a reason.
 */
#include "engine/animation/animation_graph.hpp"

#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace engine {
namespace {

using json = nlohmann::json;

// Keeps a reference, not a copy, so its lookups see what has been added to the graph so far. The
// graph must outlive it.
class GraphReader {
public:
    explicit GraphReader(AnimationGraph& graph) : g_(graph) {}

    // A parameter's position in the list is the id that conditions store. `nlohmann::json`
    // iterates an object by sorted key, so "State", "Attack", "Blend" in the text become Attack 0,
    // Blend 1, State 2.
    void Parameters(const json& list) {
        if (!list.is_object()) return Problem("parameters", "expected an object of names");
        for (const auto& [name, entry] : list.items()) {
            GraphParameter p;
            p.name = name;
            // Both "int" and {"type": "int", "value": 2} are accepted. The `contains` test has to
            // come first, since a const `operator[]` must not be given an absent key. An object
            // without a type is compared as a whole, equals no type name and is reported.
            const json& type = entry.is_object() && entry.contains("type") ? entry["type"] : entry;
            if (type == "float")
                p.type = ParameterType::Float;
            else if (type == "int")
                p.type = ParameterType::Int;
            else if (type == "bool")
                p.type = ParameterType::Bool;
            else {
                Problem("parameters." + name, "the type is none of float, int and bool");
                continue;
            }
            if (entry.is_object() && entry.contains("value")) {
                const json& v = entry["value"];
                if (v.is_boolean())
                    p.value = v.get<bool>() ? 1.0f : 0.0f;
                else if (v.is_number())
                    p.value = v.get<float>();
                else
                    Problem("parameters." + name + ".value", "expected a number or a boolean");
            }
            // Keeps the starting value in the form its type promises: an int given as 2.6 starts
            // at 3, a bool given as 0.3 starts at 1.
            if (p.type == ParameterType::Int) p.value = std::round(p.value);
            if (p.type == ParameterType::Bool) p.value = p.value != 0 ? 1.0f : 0.0f;
            if (g_.FindParameter(name) >= 0)
                Problem("parameters." + name, "is named twice");
            else
                g_.parameters.push_back(std::move(p));
        }
    }

    // A state without a name, or with one already taken, is dropped. A bad clip, speed or loop is
    // reported and the state stays with its default.
    void States(const json& list) {
        if (!list.is_array()) return Problem("states", "expected a list");
        for (std::size_t i = 0; i < list.size(); ++i) {
            const json& s = list[i];
            // `i` is the position in the text, not the state's index. When states[0] is dropped,
            // states[1] of the text becomes index 0, so transitions must go through `FindState`.
            const std::string where = fmt::format("states[{}]", i);
            if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) {
                Problem(where, "expected an object with a name");
                continue;
            }
            GraphState state;
            state.name = s["name"].get<std::string>();
            if (g_.FindState(state.name) >= 0) {
                Problem(where, "'" + state.name + "' is named twice");
                continue;
            }
            if (s.contains("clip")) {
                if (s["clip"].is_string())
                    state.clip = s["clip"].get<std::string>();
                else
                    Problem(where + ".clip", "expected a name");
            }
            state.speed = Number(s, "speed", where, 1);
            if (s.contains("loop")) {
                if (s["loop"].is_boolean())
                    state.loop = s["loop"].get<bool>();
                else
                    Problem(where + ".loop", "expected a boolean");
            }
            g_.states.push_back(std::move(state));
        }
    }

    // Needs the parameters and states already in the graph. Survivors are stored in the order
    // written, which decides which one is tried first.
    void Transitions(const json& list) {
        if (!list.is_array()) return Problem("transitions", "expected a list");
        for (std::size_t i = 0; i < list.size(); ++i) {
            const json& t = list[i];
            const std::string where = fmt::format("transitions[{}]", i);
            if (!t.is_object()) {
                Problem(where, "expected an object");
                continue;
            }
            GraphTransition base;
            base.to = State(t, "to", where);
            if (base.to < 0) continue;
            // One bad condition drops the whole transition. Keeping it with the remaining
            // conditions would let it fire more often than written.
            if (!Conditions(t, where, base.conditions)) continue;
            if (t.contains("exitTime")) {
                base.hasExitTime = true;
                base.exitTime = Number(t, "exitTime", where, 0);
            }
            // A negative duration becomes 0, a cut without cross-fade.
            base.duration = std::max(0.0f, Number(t, "duration", where, 0));
            const json from = t.contains("from") ? t["from"] : json("*");
            // A single name is wrapped into a list so that one loop serves both forms. A "from" of
            // ["Rap|Walk", "Rap|Run"] yields two transitions that differ only in `from`; an absent
            // "from" counts as "*".
            const json names = from.is_array() ? from : json::array({from});
            for (const json& name : names) {
                GraphTransition one = base;
                if (name == "*") {
                    one.from = -1;
                } else {
                    one.from = name.is_string() ? g_.FindState(name.get<std::string>()) : -1;
                    // Has to skip the entry: -1 in `from` means any state, so a misspelt name
                    // would otherwise turn into "*". The other names of the list still count.
                    if (one.from < 0) {
                        Problem(where + ".from", "names no state: " + name.dump());
                        continue;
                    }
                }
                g_.transitions.push_back(std::move(one));
            }
        }
    }

    void Problem(const std::string& field, const std::string& reason) {
        // A line reads like: animation graph 'Rap', states[2].clip: expected a name.
        g_.problems.push_back(fmt::format("animation graph '{}', {}: {}", g_.name, field, reason));
    }

private:
    // An absent key gives the fallback silently, a wrong value gives it with a problem line.
    float Number(const json& o, const char* key, const std::string& where, float fallback) {
        if (!o.contains(key)) return fallback;
        const json& v = o[key];
        if (!v.is_number() || !std::isfinite(v.get<double>())) {
            Problem(where + "." + key, "expected a number");
            return fallback;
        }
        return v.get<float>();
    }

    int State(const json& o, const char* key, const std::string& where) {
        const int s = o.contains(key) && o[key].is_string() ? g_.FindState(o[key].get<std::string>()) : -1;
        if (s < 0) Problem(where + "." + key, "names no state");
        return s;
    }

    // Returns false when the transition must be dropped. No "when" at all is valid and leaves the
    // list empty, which places no condition on the transition.
    bool Conditions(const json& t, const std::string& where, std::vector<GraphCondition>& out) {
        if (!t.contains("when")) return true;
        const json& list = t["when"];
        if (!list.is_array()) {
            Problem(where + ".when", "expected a list of conditions");
            return false;
        }
        for (std::size_t k = 0; k < list.size(); ++k) {
            const json& c = list[k];
            const std::string at = fmt::format("{}.when[{}]", where, k);
            // The size is tested before the elements are touched, and the short-circuit keeps the
            // later tests from indexing a shorter list.
            if (!c.is_array() || c.size() != 3 || !c[0].is_string() || !c[1].is_string() ||
                !(c[2].is_number() || c[2].is_boolean())) {
                Problem(at, "expected [parameter, test, value]");
                return false;
            }
            GraphCondition condition;
            condition.parameter = g_.FindParameter(c[0].get<std::string>());
            if (condition.parameter < 0) {
                Problem(at, "names no parameter");
                return false;
            }
            const std::string test = c[1].get<std::string>();
            if (test == "==")
                condition.test = GraphCondition::Test::Equals;
            else if (test == "!=")
                condition.test = GraphCondition::Test::NotEquals;
            else if (test == ">")
                condition.test = GraphCondition::Test::Greater;
            else if (test == "<")
                condition.test = GraphCondition::Test::Less;
            else {
                Problem(at, "the test is none of ==, !=, > and <");
                return false;
            }
            // Booleans compare as 1 and 0, the same numbers `SetBool` stores, so ["Attack", "==",
            // true] tests for 1.
            condition.value = c[2].is_boolean() ? (c[2].get<bool>() ? 1.0f : 0.0f) : c[2].get<float>();
            out.push_back(condition);
        }
        return true;
    }

    AnimationGraph& g_;
};

}  // namespace

// Compares exactly, case included, and returns the index that `defaultState` and transitions
// store. Reordering `states` afterwards would break those references.
int AnimationGraph::FindState(std::string_view name) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimationGraph::FindParameter(std::string_view name) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

Decoded DecodeAnimationGraph(const std::vector<unsigned char>& bytes, const std::string& name) {
    // With the last argument false, bad text gives a discarded value instead of an exception.
    const json doc = json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (doc.is_discarded()) return {nullptr, "not valid JSON"};
    if (!doc.is_object()) return {nullptr, "expected an object"};
    auto graph = std::make_shared<AnimationGraph>();
    graph->name = name;
    GraphReader reader(*graph);
    if (doc.contains("model") && doc["model"].is_string())
        graph->model = doc["model"].get<std::string>();
    else
        reader.Problem("model", "expected the name of a glTF file");
    if (doc.contains("parameters")) reader.Parameters(doc["parameters"]);
    if (doc.contains("states")) reader.States(doc["states"]);
    // Refusing an empty graph here is what makes index 0 a valid `defaultState` in a graph that is
    // returned. The check comes after the states were read, so it also catches a list whose
    // entries were all dropped.
    if (graph->states.empty()) return {nullptr, "states: the graph has none"};
    if (doc.contains("transitions")) reader.Transitions(doc["transitions"]);
    // An absent default is no fault: the first state is used without a problem line.
    if (doc.contains("defaultState")) {
        const json& d = doc["defaultState"];
        const int s = d.is_string() ? graph->FindState(d.get<std::string>()) : -1;
        if (s < 0)
            reader.Problem("defaultState", "names no state; the first state is used");
        else
            graph->defaultState = s;
    }
    return {graph, ""};
}

}  // namespace engine
