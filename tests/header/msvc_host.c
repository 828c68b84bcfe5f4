/*
 * A host compiled for the Microsoft ABI and linked by a Microsoft-style
 * linker against glim32.lib and a system import library only.  It uses no
 * Windows header (the mingw ones do not serve that ABI), so it declares the
 * few functions it calls as the public header does.  One call goes through
 * the import library's call thunk, the other straight through its import
 * slot, as code with and without dllimport does.
 */
int __stdcall GLIMGetVersion(void);
__declspec(dllimport) char *__stdcall GLIMGetThumbnailPath(const char *path);
__declspec(dllimport) void __stdcall ExitProcess(unsigned int code);

void start(void) {
    const char *expected = "C:\\PICS\\SUN.GLM";
    const char *path = GLIMGetThumbnailPath("C:\\PICS\\SUN.BMP");
    unsigned int i = 0;
    while (expected[i] != '\0' && path[i] == expected[i]) i++;
    ExitProcess(GLIMGetVersion() == 0x0101 && path[i] == expected[i] ? 0 : 1);
}
