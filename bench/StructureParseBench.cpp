// Parse throughput of the structure text parser against RapidJSON parsing the same generated
// data, written as JSON, into its DOM. Both run the same number of times in one benchmark run;
// each reports megabytes of its own text per second, and the ratio vorn / peer (the goal is at
// least 0.5).
#include "base/text/InlineString.h"
#include "base/structure/StructureDocument.h"
#include "base/structure/ValueNode.h"

#include <chrono>
#include <cstdio>
#include <random>
#include <string>

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

namespace
{

using namespace Vorn;

// A picture-like document: groups of named paths with a few properties and point lists whose
// subarrays carry drawing states.
struct BenchPath : StructureNode
{
    // LookupProperty hands the parser pointers to these fields, and the parser stores parsed
    // values through them.
    float width = 0;
    uint32_t color = 0;
    InlineString label;

    BenchPath() : StructureNode('path') {}
    // Returns the address and value type of a named property so that the parser writes into the
    // field directly; any other name returns false.
    bool LookupProperty(StructureDocument*, const InlineString& identifier, uint32_t* type, void** value) override
    {
        if (identifier == "width")
        {
            *type = kValueFloat;
            *value = &width;
            return true;
        }
        if (identifier == "color")
        {
            *type = kValueUInt32;
            *value = &color;
            return true;
        }
        if (identifier == "label")
        {
            *type = kValueString;
            *value = &label;
            return true;
        }
        return false;
    }
    // Maps one-letter point states to numbers: M to 0, L to 2 and Q to 5. Longer identifiers and
    // any other letter are rejected.
    bool LookupDataState(const InlineString& identifier, uint32_t* state) override
    {
        const char* text = identifier.GetText();
        if (text[1] != 0)
            return false;
        *state = text[0] == 'M' ? 0 : text[0] == 'L' ? 2 : text[0] == 'Q' ? 5 : 99;
        // 99 marks an unknown letter, so the result is false for it.
        return *state != 99;
    }
};

// Creates a BenchPath for Path and a plain node for Group; any other identifier gets nullptr.
struct BenchDocument : StructureDocument
{
    StructureNode* MakeNode(const InlineString& identifier) override
    {
        if (identifier == "Path")
            return new BenchPath;
        if (identifier == "Group")
            return new StructureNode('grup');
        return nullptr;
    }
};

struct GeneratedData
{
    std::string structureText;
    std::string json;
};

// The same random picture in both notations; numbers are written the same way in both.
GeneratedData Generate()
{
    // The fixed seed makes every run parse identical data.
    std::mt19937 random(2024);
    std::uniform_real_distribution<float> coordinate(-1000.0f, 1000.0f);
    GeneratedData data;
    std::string& text = data.structureText;
    std::string& json = data.json;
    json += "{\"groups\":[";
    char number[64];
    const char* states[] = {"M", "L", "Q"};
    // 2000 groups of 10 paths, each path with 20 to 59 points.
    for (int g = 0; g < 2000; ++g)
    {
        text += "Group $g" + std::to_string(g) + " {\n";
        json += std::string(g ? "," : "") + "{\"name\":\"g" + std::to_string(g) + "\",\"paths\":[";
        for (int p = 0; p < 10; ++p)
        {
            // The width is formatted once and the same characters are written into both texts.
            std::snprintf(number, sizeof(number), "%.4g", double(coordinate(random)) / 100.0);
            uint32_t color = uint32_t(random());
            std::string label = "path " + std::to_string(g * 10 + p);
            text += "  Path %p" + std::to_string(p) + " (width = " + number + ", color = " + std::to_string(color) +
                    ", label = \"" + label + "\") {\n    float[2]* {";
            json += std::string(p ? "," : "") + "{\"name\":\"p" + std::to_string(p) + "\",\"width\":" + number +
                    ",\"color\":" + std::to_string(color) + ",\"label\":\"" + label + "\",\"points\":[";
            // random() % 40 ranges from 0 to 39, giving 20 to 59 points.
            int points = 20 + int(random() % 40);
            for (int k = 0; k < points; ++k)
            {
                const char* state = k == 0 ? "M" : states[1 + random() % 2];
                // The comma operator formats into the shared buffer and then copies it into a
                // string before the buffer is reused for y.
                std::string x = (std::snprintf(number, sizeof(number), "%.4f", double(coordinate(random))), number);
                std::string y = (std::snprintf(number, sizeof(number), "%.4f", double(coordinate(random))), number);
                // The structure text writes a point as M {x, y}, while JSON writes ["M",x,y].
                text += std::string(k ? ", " : " ") + state + " {" + x + ", " + y + "}";
                json += std::string(k ? "," : "") + "[\"" + state + "\"," + x + "," + y + "]";
            }
            text += " }\n  }\n";
            json += "]}";
        }
        text += "}\n";
        json += "]}";
    }
    json += "]}";
    return data;
}

void StructureTextVsRapidJson(benchmark::State& state)
{
    // Static, so the data is generated once and not within the timed loops.
    static const GeneratedData data = Generate();
    using Clock = std::chrono::steady_clock;

    auto start = Clock::now();
    for (auto _ : state)
    {
        // A fresh document each iteration, so every parse starts empty and includes building and
        // freeing the tree.
        BenchDocument document;
        ResultCode result = document.ParseText(data.structureText.c_str());
        if (result != kResultOkay)
        {
            state.SkipWithError("the generated structure text did not parse");
            return;
        }
        benchmark::DoNotOptimize(document.root.lastChild);
    }
    auto middle = Clock::now();
    // The same number of iterations as the timed loop above, so both totals cover equal work.
    for (benchmark::IterationCount i = 0; i < state.iterations(); ++i)
    {
        rapidjson::Document document;
        document.Parse(data.json.c_str());
        if (document.HasParseError())
        {
            state.SkipWithError("the generated JSON did not parse");
            return;
        }
        benchmark::DoNotOptimize(document.MemberCount());
    }
    auto end = Clock::now();

    double runs = double(state.iterations());
    double ownSeconds = std::chrono::duration<double>(middle - start).count();
    double peerSeconds = std::chrono::duration<double>(end - middle).count();
    // The two texts differ in length, so they are compared by throughput of each side's own text
    // rather than by time.
    double ownMBps = double(data.structureText.size()) * runs / ownSeconds / 1e6;
    double peerMBps = double(data.json.size()) * runs / peerSeconds / 1e6;
    state.counters["vorn_MBps"] = ownMBps;
    state.counters["peer_MBps"] = peerMBps;
    state.counters["vorn_over_peer"] = ownMBps / peerMBps;
    state.counters["text_MB"] = double(data.structureText.size()) / 1e6;
    state.counters["json_MB"] = double(data.json.size()) / 1e6;
    // Only the structure text's bytes are reported to the benchmark library.
    state.SetBytesProcessed(int64_t(double(data.structureText.size()) * runs));
}
// A fixed 5 iterations, shared by both parsers.
BENCHMARK(StructureTextVsRapidJson)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
