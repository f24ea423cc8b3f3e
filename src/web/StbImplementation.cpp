// stb_truetype's implementation (the desktop links Debian's libstb, which has no browser build).
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
