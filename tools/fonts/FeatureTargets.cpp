/*
 * Maps an OpenType feature tag to the substitution kind and key that carry it. Stylistic sets ss01
 * to ss20 are decoded from the tag's last two characters, every other tag is looked up in a fixed
 * table, and unknown tags get a value-initialized FeatureTarget.
 */
#include "tools/fonts/FeatureTargets.h"

#include "renderer/format/FormatState.h"
#include "renderer/text/SubstitutionPasses.h"

namespace Vorn
{
namespace
{

// One table entry: a four-character tag written as a multi-character constant, and the target it
// selects.
struct FeatureRow
{
    uint32_t tag;
    FeatureTarget target;
};

// Several tags share one target; ccmp and locl select the same sequence key, for example, and isol
// has a zero key.
constexpr FeatureRow kFeatureRows[] = {
    {'ccmp', {FeatureKind::Sequence, kLigatureComp}},
    {'locl', {FeatureKind::Sequence, kLigatureComp}},
    {'liga', {FeatureKind::Sequence, kLigatureSlig}},
    {'clig', {FeatureKind::Sequence, kLigatureSlig}},
    {'rlig', {FeatureKind::Sequence, kLigatureRlig}},
    {'calt', {FeatureKind::Sequence, kLigatureRlig}},
    {'rclt', {FeatureKind::Sequence, kLigatureRlig}},
    {'dlig', {FeatureKind::Sequence, kLigatureDlig}},
    {'hlig', {FeatureKind::Sequence, kLigatureHlig}},
    {'afrc', {FeatureKind::Sequence, kLigatureAfrc}},
    {'hist', {FeatureKind::Alternate, kAlternateHistorical}},
    {'smcp', {FeatureKind::Alternate, kAlternateSmallCap}},
    {'c2sc', {FeatureKind::Alternate, kAlternateCapSmall}},
    {'titl', {FeatureKind::Alternate, kAlternateTitling}},
    {'unic', {FeatureKind::Alternate, kAlternateUnicase}},
    {'case', {FeatureKind::Alternate, kAlternateCaseForm}},
    {'zero', {FeatureKind::Alternate, kAlternateSlashZero}},
    {'dtls', {FeatureKind::Alternate, kAlternateDtls}},
    {'lnum', {FeatureKind::Alternate, kAlternateLining}},
    {'onum', {FeatureKind::Alternate, kAlternateOldStyle}},
    {'tnum', {FeatureKind::Alternate, kAlternateTabularFigures}},
    {'pnum', {FeatureKind::Alternate, kAlternateProportionalFigures}},
    {'subs', {FeatureKind::Alternate, kAlternateSub}},
    {'sups', {FeatureKind::Alternate, kAlternateSup}},
    {'sinf', {FeatureKind::Alternate, kAlternateInferior}},
    {'ordn', {FeatureKind::Alternate, kAlternateOrdinal}},
    {'frac', {FeatureKind::Fraction, kSubstituteFractionSlash}},
    {'numr', {FeatureKind::ExactKey, kSubstituteNumerator}},
    {'dnom', {FeatureKind::ExactKey, kSubstituteDenominator}},
    {'init', {FeatureKind::ExactKey, kSubstituteInitial}},
    {'medi', {FeatureKind::ExactKey, kSubstituteMedial}},
    {'fina', {FeatureKind::ExactKey, kSubstituteFinal}},
    {'isol', {FeatureKind::Isolated, 0}},
};

// ss21 and above get the default target.
constexpr uint32_t kMaxStylisticSet = 20;

} // namespace

FeatureTarget TargetOfFeature(uint32_t tag)
{
    // ss01 to ss20: the set number rides in the key's top byte beside the "style" bit.
    if ((tag >> 16) == ('s' << 8 | 's'))
    {
        // Unsigned subtraction makes a character below '0' wrap to a large value, so the digit
        // test rejects it as well as one above '9'.
        const uint32_t tens = (tag >> 8 & 0xFF) - '0';
        const uint32_t ones = (tag & 0xFF) - '0';
        const uint32_t set = tens * 10 + ones;
        // For ss07, tens is 0 and ones 7, giving set 7 and the key 7 << 24 | kAlternateStyle; ss00
        // fails the lower bound.
        if (tens <= 9 && ones <= 9 && set >= 1 && set <= kMaxStylisticSet)
            return {FeatureKind::Alternate, set << 24 | kAlternateStyle};
        return {};
    }
    // Linear search; the first matching row wins.
    for (const FeatureRow& row : kFeatureRows)
    {
        if (row.tag == tag)
            return row.target;
    }
    // Tags in no row end here, as invalid ss tags end above.
    return {};
}

} // namespace Vorn
