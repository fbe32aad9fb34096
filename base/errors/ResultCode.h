/*
 * Defines every result code of the system once, as an X-macro list of name, four-character value
 * and message, which expands both into the enum constants and into the case labels of
 * ResultMessage. Because each value becomes a case label, two entries with the same value fail to
 * compile, so the list cannot hold duplicate codes. A code is zero for success and otherwise a
 * multicharacter literal, and ResultCodeText prints its four bytes back as text.
 * VORN_RETURN_IF_ERROR evaluates its expression once and returns any nonzero code, so a chain of
 * fallible calls passes the first failure up unchanged. Its do-while wrapper makes it one
 * statement, so it works as the body of an unbraced if that is followed by else.
 */
#pragma once
// Result codes: 32-bit four-character codes, first character in the top byte, 0 = success.
#include <cstdint>

namespace Vorn
{

using ResultCode = uint32_t;

// Every result code of the system, with the message the compiler prints for it (empty where
// nothing prints it). One list, so codes and texts cannot drift apart.
#define VORN_RESULT_CODES(X) \
    X(kResultOkay, 0, "") \
    X(kResultOutOfMemory, 'MEMO', "Out of memory.") \
    X(kResultSyntaxError, 'SYNT', "") \
    X(kResultIdentifierEmpty, 'IDEM', "") \
    X(kResultIdentifierIllegalChar, 'IDIC', "") \
    X(kResultTypeInvalid, 'TYIV', "") \
    X(kResultPropertyInvalidType, 'PPIT', "") \
    X(kResultPropertySyntaxError, 'PPSE', "") \
    X(kResultArraySizeInvalid, 'PMAS', "") \
    X(kResultArraySizeSyntaxError, 'PMSE', "") \
    X(kResultInvalidStructure, 'IVST', "") \
    X(kResultStructureNameExists, 'STNE', "") \
    X(kResultSubarrayInvalidFormat, 'PMIF', "") \
    X(kResultSubarrayUndersized, 'PMUS', "") \
    X(kResultSubarrayOversized, 'PMOS', "") \
    X(kResultSubarrayInvalidState, 'PMST', "") \
    X(kResultBoolInvalid, 'BLIV', "") \
    X(kResultIntegerOverflow, 'INOV', "") \
    X(kResultFloatInvalid, 'FLIV', "") \
    X(kResultFloatOverflow, 'FLOV', "") \
    X(kResultStringInvalid, 'STIV', "") \
    X(kResultStringIllegalChar, 'STIC', "") \
    X(kResultStringIllegalEscape, 'STIE', "") \
    X(kResultCharIllegalChar, 'CHIC', "") \
    X(kResultCharIllegalEscape, 'CHIE', "") \
    X(kResultCharEndOfFile, 'CHEF', "") \
    X(kResultReferenceInvalid, 'RFIV', "") \
    X(kResultBase64Invalid, 'BSIV', "") \
    X(kResultDataTruncated, 'DTRN', "Data file is too short: a header or table reaches past the end of the file.") \
    X(kResultDataAlignment, 'DALN', "Data file is misaligned: tables must start on a 4-byte boundary of a 4-byte aligned buffer.") \
    X(kResultDataCount, 'DCNT', "Data file holds a negative or too large count.") \
    X(kResultDataIndex, 'DIDX', "Data file names a glyph, layer, mesh or vertex outside its table.") \
    X(kResultDataCurveRun, 'DRUN', "Data file holds a curve run outside the curve texture or runs that do not add up to the glyph's curve count.") \
    X(kResultDataLocation, 'DLOC', "Data file holds a band location outside the band texture.") \
    X(kResultTextureSize, 'TSIZ', "Texture size is outside the limits: curve textures at most 4096 x 8192 texels, band textures 4096 texels wide when they have more than one row.") \
    X(kResultTexelExpansion, 'TEXP', "Compressed texel block does not expand to exactly its texture size.") \
    X(kResultDataOutline, 'DOTL', "Font has an outline glyph table but no 'OTLN' chunk.") \
    X(kResultDataWork, 'DWRK', "Data file tables refer to the same entries too often to be checked.") \
    X(kResultCompressedBlockDamaged, 'LZDM', "Compressed block is damaged: it does not expand to its stated size.") \
    X(kResultMissingStructure, 'MSSB', "A required structure or data child is missing.") \
    X(kResultExtraStructure, 'EXSB', "A structure or data child appears more often than allowed.") \
    X(kResultInvalidDataFormat, 'IVDF', "A data child has the wrong number of values or an invalid value.") \
    X(kResultInvalidTranslationKind, 'ivtk', "Translation kind must be \"x\", \"y\", \"z\", \"xy\" or \"xyz\".") \
    X(kResultInvalidRotationKind, 'ivrk', "Rotation kind must be \"x\", \"y\", \"z\" or \"axis\".") \
    X(kResultInvalidScaleKind, 'ivsk', "Scale kind must be \"x\", \"y\", \"z\", \"xy\" or \"xyz\".") \
    X(kResultInvalidGradientKind, 'ivgk', "Gradient kind must be \"linear\" or \"radial\".") \
    X(kResultInvalidCanvasRange, 'ivcr', "Canvas range must be wider or higher than zero.") \
    X(kResultNestingTooDeep, 'NEST', "Groups are nested too deeply; flatten the drawing.") \
    X(kResultMissingGlyph, 'mgly', "Font has no Glyph for an index below its glyph_count; add the Glyph or lower glyph_count.") \
    X(kResultInvalidGlyphIndex, 'ivgi', "A glyph index is not below the Font's glyph_count.") \
    X(kResultInvalidCharacterSpan, 'ivcs', "CharMap maps no code point or reaches past U+10FFFF.") \
    X(kResultColorCountMismatch, 'dcmm', "Component Color must hold one colour per glyph index.") \
    X(kResultComponentDepth, 'cmdp', "Glyph Components refer through more than 64 glyphs; flatten the outlines.") \
    X(kResultComponentSize, 'cmsz', "Glyph Components gather more than 65536 glyphs and curves for one glyph, or 16777216 for the Font.") \
    X(kResultAlbumTooLarge, 'SIZE', "Album too large.") \
    X(kResultAlbumWrite, 'WRIT', "Cannot write Vorn output file.") \
    X(kResultTooManyCurves, 'CRVS', "Path has more than 8192 curves in one subpath or fill; split it into smaller parts.") \
    X(kResultCurveNotFinite, 'CRVF', "Path has a coordinate that is infinite or not a number.") \
    X(kResultTextureFull, 'TFUL', "Texture is full: the texels do not fit into the rows left; size the texture by the counting pass.") \
    X(kResultTextureCursor, 'TCUR', "Texture cursor lies outside its texture, or the texture is larger than 65536 texels either way or has rows shorter than a stroke piece (6 texels).") \
    X(kResultIndexOverflow, 'IX16', "Geometry needs vertex numbers above 65535, which 16-bit indices cannot hold; use 32-bit indices or fewer vertices per buffer.")

// An unnamed enum with ResultCode as its underlying type, so the constants are plain uint32_t
// values that can be case labels and compare with ResultCode without casts. Each multicharacter
// literal is an int whose value the compiler defines. The header's rule of first character in the
// top byte holds where the compiler packs the characters that way, and ResultCodeText relies on it
// when it reads the top byte first.
enum : ResultCode
{
// Each entry becomes name = code and its message argument is dropped; the macro is undefined right
// after, which frees the name for the next expansion.
#define VORN_RESULT_ENUM(name, code, message) name = code,
    // Entries with an empty message get the same empty string from ResultMessage as unknown codes
    // do, so a caller cannot tell the two apart by the text alone.
    VORN_RESULT_CODES(VORN_RESULT_ENUM)
#undef VORN_RESULT_ENUM
};

// The message for a known code; an empty string for success and for codes not in the list.
const char* ResultMessage(ResultCode code);

// Writes the code's four characters and a NUL into text (5 bytes); "0000"-style zero bytes
// are written as '0'. Returns text.
char* ResultCodeText(ResultCode code, char text[5]);

} // namespace Vorn

// Returns the failure of expr to the caller; continues on success.
#define VORN_RETURN_IF_ERROR(expr) \
    do \
    { \
        ::Vorn::ResultCode vornResult_ = (expr); \
        if (vornResult_ != ::Vorn::kResultOkay) \
            return vornResult_; \
    } while (false)
