#pragma once
// Where an OpenType feature lands in a compiled font: sequence rules under a ligature feature
// bit, substitution entries under an alternate feature key, or one of the exact keys that the
// joining and fraction passes look for. The bits are those the text engine's directives set
// (FormatState.h): "comp" ccmp and locl, "slig" liga and clig, "rlig" rlig, calt and rclt
// (both groups are on unless a text turns them off), "smallcap" smcp, ... "style(n)" ssNN.
#include <cstdint>

namespace Vorn
{

enum class FeatureKind : uint8_t
{
    None,        // no counterpart: not carried
    Sequence,    // sequence rules with mask bits
    Alternate,   // substitution entries with key bits (stylistic sets: set number in the top byte)
    ExactKey,    // substitution entries with an exact key (joining forms, numerators, denominators)
    Fraction,    // the fraction slash form: the font's frac substitution of '/'
    Isolated,    // isolated joining forms: the engine keeps the nominal glyph there, so the
                 // character map takes the isolated form
};

struct FeatureTarget
{
    FeatureKind kind = FeatureKind::None;
    uint32_t bits = 0; // mask bits or key
};

FeatureTarget TargetOfFeature(uint32_t tag);

} // namespace Vorn
