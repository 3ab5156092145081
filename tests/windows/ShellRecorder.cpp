// Stands in for the program the Windows shell would start to show a document or a folder: appends
// its arguments, one line each, to the file named by VENDRAKE3_SHELL_RECORD.
#include <cstdio>
#include <cstdlib>

int main (int argc, char** argv)
{
    const char* record = std::getenv ("VENDRAKE3_SHELL_RECORD");

    if (record == nullptr)
        return 2;

    std::FILE* file = std::fopen (record, "ab");

    if (file == nullptr)
        return 3;

    for (int i = 1; i < argc; ++i)
        std::fprintf (file, "%s\n", argv[i]);

    std::fclose (file);
    return 0;
}
