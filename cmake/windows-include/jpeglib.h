/*  JUCE's JPEG loader includes <jpeglib.h> inside a namespace of its own and then names that
    namespace's `boolean`. Under MinGW, <windows.h> has already declared ::boolean (rpcndr.h), so
    libjpeg's jconfig.h skips its typedef and the namespace would have none. The same typedef here
    (unsigned char, the type the library was built with) gives it one.
*/
typedef unsigned char boolean;
#include_next <jpeglib.h>
