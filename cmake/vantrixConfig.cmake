# CMake package of the Vantrix library: find_package(vantrix) gives the imported
# target vantrix::vantrix (libvantrix.so and the include folder of vantrix.h and
# vantrix_plugin.h). The default configuration lies beside the library.
include("${CMAKE_CURRENT_LIST_DIR}/vantrixTargets.cmake")
