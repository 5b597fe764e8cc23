// Leak-checker suppressions for the system's graphics and sound libraries, which keep a few
// allocations for the life of the process. Only sanitizer builds read this.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libEGL_mesa.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:swrast_dri.so\n"
           "leak:kms_swrast_dri.so\n"
           "leak:libgallium\n"
           "leak:libLLVM\n"
           "leak:libglapi.so\n"
           "leak:libGLdispatch.so\n"
           "leak:libEGL.so\n"
           "leak:libSDL2\n"
           "leak:libX11.so\n"
           "leak:libdrm.so\n"
           "leak:libopenal.so\n";
}
