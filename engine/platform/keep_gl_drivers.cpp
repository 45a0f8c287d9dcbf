// Under the leak checker, keeps Mesa's driver libraries mapped until exit: SDL
// unloads them when it quits, and the leak report could then not name them, so
// the suppressions in lsan.supp (Mesa's own leaks) would not match.
#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>

#include <initializer_list>

namespace {
struct KeepGlDrivers {
  KeepGlDrivers() {
    for (const char* lib : {"libEGL_mesa.so.0", "libGLX_mesa.so.0", "libglapi.so.0", "libEGL.so.1", "libGL.so.1",
                            "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
      dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
  }
} g_keep;
}  // namespace
#endif
