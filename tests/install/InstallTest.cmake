# Installs a build into WORK_DIR/prefix and checks what a host gets there:
# - exactly the shared library (versioned, with the major version as soname),
#   its default configuration beside it, the two public headers, the CMake
#   package and the pkg-config file;
# - the example host vantrix_print, built from a copy of its source once with
#   find_package(vantrix) and once with pkg-config, and run with the installed
#   library folder as the only library path, prints the example image on the
#   default configuration (the installed one, which the library finds in its
#   own folder) to the same stream as the build tree's vantrix_print;
# - without the installed vantorix.xml the installed host fails, so the
#   configuration it printed with was the installed one.
# The streams carry the local time as 14 digits in two PJL lines; those digits
# are masked before the streams are compared, everything else must be equal.
# Run by CTest, with the build's settings as -D variables (tests/install/CMakeLists.txt).
cmake_minimum_required(VERSION 3.25)

set(prefix "${WORK_DIR}/prefix")
set(libdir "${prefix}/${LIBDIR}")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

# Runs a command in WORK_DIR; stops the test with its output when it fails.
function(run what)
    execute_process(COMMAND ${ARGN} WORKING_DIRECTORY "${WORK_DIR}"
        RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "${what} failed (${rc}):\n${ARGN}\n${out}${err}")
    endif()
    set(run_output "${out}" PARENT_SCOPE)
endfunction()

# --- The installed files -----------------------------------------------------
run("cmake --install" ${CMAKE_COMMAND} -E env --unset=DESTDIR
    ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${prefix}")

string(REGEX MATCH "^[0-9]+" major "${VERSION}")
set(expected
    ${INCLUDEDIR}/vantrix.h
    ${INCLUDEDIR}/vantrix_plugin.h
    ${LIBDIR}/cmake/vantrix/vantrixConfig.cmake
    ${LIBDIR}/cmake/vantrix/vantrixConfigVersion.cmake
    ${LIBDIR}/cmake/vantrix/vantrixTargets-CONFIG.cmake
    ${LIBDIR}/cmake/vantrix/vantrixTargets.cmake
    ${LIBDIR}/libvantrix.so
    ${LIBDIR}/libvantrix.so.${major}
    ${LIBDIR}/libvantrix.so.${VERSION}
    ${LIBDIR}/pkgconfig/vantrix.pc
    ${LIBDIR}/vantorix.lcf
    ${LIBDIR}/vantorix.xml)
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE "${prefix}" "${prefix}/*")
list(TRANSFORM installed REPLACE "vantrixTargets-[a-z]+\\.cmake$" "vantrixTargets-CONFIG.cmake")
list(SORT installed)
list(SORT expected)
if(NOT installed STREQUAL expected)
    string(REPLACE ";" "\n  " installed "${installed}")
    string(REPLACE ";" "\n  " expected "${expected}")
    message(FATAL_ERROR "installed:\n  ${installed}\nexpected:\n  ${expected}")
endif()

# The library's soname is its major version, and hosts link to that name.
function(check_dynamic_section file pattern)
    run("objdump" "${OBJDUMP}" -p "${file}")
    if(NOT run_output MATCHES "${pattern}")
        message(FATAL_ERROR "${file}: no \"${pattern}\" in its dynamic section:\n${run_output}")
    endif()
endfunction()
check_dynamic_section("${libdir}/libvantrix.so.${VERSION}" "SONAME +libvantrix\\.so\\.${major}\n")
file(REAL_PATH "${libdir}/libvantrix.so" linked)
file(REAL_PATH "${libdir}/libvantrix.so.${VERSION}" library)
if(NOT linked STREQUAL library)
    message(FATAL_ERROR "libvantrix.so leads to ${linked}")
endif()

# --- The host, built against the installed tree ------------------------------
# The example's source is copied, so that nothing beside it in the source tree
# can stand in for an installed header.
file(COPY "${EXAMPLE_SOURCE}" DESTINATION "${WORK_DIR}/source")
get_filename_component(source_name "${EXAMPLE_SOURCE}" NAME)
set(source "${WORK_DIR}/source/${source_name}")

# Through the CMake package, with the build's compiler and flags (a sanitizer
# build's library needs hosts built the same way).
run("configuring the CMake host" ${CMAKE_COMMAND} -S "${CONSUMER_DIR}" -B "${WORK_DIR}/cmake-host"
    -G "${GENERATOR}" "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}"
    "-DCMAKE_BUILD_TYPE=${BUILD_TYPE}" "-DCMAKE_C_COMPILER=${C_COMPILER}"
    "-DCMAKE_C_FLAGS=${C_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${EXE_LINKER_FLAGS}"
    "-DCMAKE_PREFIX_PATH=${prefix}" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
    "-DVANTRIX_PRINT_SOURCE=${source}" "-DVANTRIX_VERSION=${VERSION}")
file(STRINGS "${WORK_DIR}/cmake-host/CMakeCache.txt" package_dir REGEX "^vantrix_DIR:")
if(NOT package_dir STREQUAL "vantrix_DIR:PATH=${libdir}/cmake/vantrix")
    message(FATAL_ERROR "the CMake host found the package elsewhere: ${package_dir}")
endif()
run("building the CMake host" ${CMAKE_COMMAND} --build "${WORK_DIR}/cmake-host")
set(cmake_host "${WORK_DIR}/cmake-host/vantrix_print")

# Through pkg-config, looking in the installed tree only.
if(NOT PKG_CONFIG)
    message(FATAL_ERROR "pkg-config is not installed (Debian package pkgconf)")
endif()
set(pkg_config ${CMAKE_COMMAND} -E env "PKG_CONFIG_LIBDIR=${libdir}/pkgconfig" --unset=PKG_CONFIG_PATH
    --unset=PKG_CONFIG_SYSROOT_DIR "${PKG_CONFIG}")
run("pkg-config --modversion" ${pkg_config} --modversion vantrix)
if(NOT run_output STREQUAL "${VERSION}\n")
    message(FATAL_ERROR "pkg-config gives version ${run_output}")
endif()
run("pkg-config --cflags --libs" ${pkg_config} --cflags --libs vantrix)
separate_arguments(pkg_flags UNIX_COMMAND "${run_output}")
separate_arguments(c_flags UNIX_COMMAND "${C_FLAGS} ${C_CONFIG_FLAGS}")
separate_arguments(link_flags UNIX_COMMAND "${EXE_LINKER_FLAGS}")
set(pkg_config_host "${WORK_DIR}/pkg-config-host/vantrix_print")
file(MAKE_DIRECTORY "${WORK_DIR}/pkg-config-host")
run("building the pkg-config host" "${C_COMPILER}" ${c_flags} -o "${pkg_config_host}" "${source}"
    ${link_flags} ${pkg_flags})
# The plug-in header compiles as C++ from the installed include folder alone.
file(WRITE "${WORK_DIR}/source/plugin.cpp" "#include <vantrix_plugin.h>\n")
separate_arguments(cxx_flags UNIX_COMMAND "${CXX_FLAGS}")
run("compiling vantrix_plugin.h" "${CXX_COMPILER}" ${cxx_flags} -fsyntax-only
    "${WORK_DIR}/source/plugin.cpp" ${pkg_flags})

foreach(host IN ITEMS "${cmake_host}" "${pkg_config_host}")
    check_dynamic_section("${host}" "NEEDED +libvantrix\\.so\\.${major}\n")
endforeach()

# --- Printing ----------------------------------------------------------------
# Prints the example image with the default model and configuration into
# WORK_DIR/<name>.prn; the installed hosts see the installed library only.
function(print name program library_path)
    if(library_path STREQUAL "")
        set(env --unset=LD_LIBRARY_PATH)
    else()
        set(env "LD_LIBRARY_PATH=${library_path}")
    endif()
    run("${name}: vantrix_print" ${CMAKE_COMMAND} -E env ${env}
        "${program}" -o "${WORK_DIR}/${name}.prn" "${IMAGE}")
    string(REPLACE "${WORK_DIR}/${name}.prn" "FILE" summary "${run_output}")
    set(summary "${summary}" PARENT_SCOPE)
endfunction()

# The stream of a printer file as hexadecimal bytes, each followed by a space,
# with the digits of its two time stamps replaced by "--"; fails when the file
# is empty or lacks one of them.
function(masked_stream file result)
    file(READ "${file}" hex HEX)
    if(hex STREQUAL "")
        message(FATAL_ERROR "${file} is empty")
    endif()
    string(REGEX REPLACE "(..)" "\\1 " bytes "${hex}")
    string(REPEAT "3[0-9] " 14 digits)
    string(REPEAT "-- " 14 mask)
    foreach(field IN ITEMS "@PJL SET TIMESTAMP = \"" "@PJL SET JOBATTR = \"JobAcct4=")
        string(HEX "${field}" field_hex)
        string(REGEX REPLACE "(..)" "\\1 " field_bytes "${field_hex}")
        string(REGEX REPLACE "(${field_bytes})${digits}" "\\1${mask}" bytes "${bytes}")
        string(FIND "${bytes}" "${field_bytes}${mask}" at)
        if(at EQUAL -1)
            message(FATAL_ERROR "${file} has no time stamp \"${field}<14 digits>\"")
        endif()
    endforeach()
    set(${result} "${bytes}" PARENT_SCOPE)
endfunction()

print(reference "${REFERENCE_PROGRAM}" "")
set(reference_summary "${summary}")
masked_stream("${WORK_DIR}/reference.prn" reference)
foreach(name IN ITEMS cmake-host pkg-config-host)
    print(${name} "${WORK_DIR}/${name}/vantrix_print" "${libdir}")
    if(NOT summary STREQUAL reference_summary)
        message(FATAL_ERROR "${name} printed\n${summary}instead of\n${reference_summary}")
    endif()
    masked_stream("${WORK_DIR}/${name}.prn" stream)
    if(NOT stream STREQUAL reference)
        message(FATAL_ERROR "${name}.prn differs from reference.prn beyond the time stamps")
    endif()
endforeach()
message(STATUS "printed: ${reference_summary}")

# The installed host stops when its library's folder lacks the database.
file(RENAME "${libdir}/vantorix.xml" "${libdir}/vantorix.xml.away")
execute_process(COMMAND ${CMAKE_COMMAND} -E env "LD_LIBRARY_PATH=${libdir}"
    "${cmake_host}" -o "${WORK_DIR}/without-database.prn" "${IMAGE}"
    WORKING_DIRECTORY "${WORK_DIR}" RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
file(RENAME "${libdir}/vantorix.xml.away" "${libdir}/vantorix.xml")
if(rc EQUAL 0 OR NOT err MATCHES "failed with -9")
    message(FATAL_ERROR "the installed host printed without the installed database (${rc}): ${err}")
endif()
