// The decoder the game links (Debian's libstb), compiled here from the same package's header so that
// the fuzzer sees its branches and the sanitizers its memory: the shared library is built with
// neither. The game's texture loader calls into this copy, which the link resolves before the
// library's.
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
