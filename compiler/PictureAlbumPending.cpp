/*
 * Always fails with kResultAlbumTooLarge, ignoring every argument.
 */
#include "compiler/PictureAlbum.h"
namespace Vorn {
ResultCode CompilePictureAlbum(MorvelDocument*, OutputStream*, const uint32_t*, bool, bool) { return kResultAlbumTooLarge; }
}
