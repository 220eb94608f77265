# Fails unless the shared library's dynamic symbol table defines the exports and
# nothing else: cmake -DLIBRARY=<path> -P CheckExports.cmake
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND nm -D --defined-only ${LIBRARY}
    OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REPLACE "\n" ";" lines "${symbols}")
set(found "")
foreach(line IN LISTS lines)
    if(line MATCHES "^[0-9a-fA-F]* *[A-Za-z] (.+)$")
        set(name "${CMAKE_MATCH_1}")
        if(NOT name MATCHES "^VANTRIX_")
            message(SEND_ERROR "internal symbol exported: ${name}")
        endif()
        list(APPEND found "${name}")
    endif()
endforeach()
foreach(required
        VANTRIX_QueryLibraryInfo
        VANTRIX_QuerySupportedPrinters
        VANTRIX_QueryPrinterInfo
        VANTRIX_QueryPrinterInfoXML
        VANTRIX_ConfigureRasterFileDataFolderPath
        VANTRIX_JobStart
        VANTRIX_PageStart
        VANTRIX_RasterStart
        VANTRIX_RasterRow
        VANTRIX_RasterEnd
        VANTRIX_PageEnd
        VANTRIX_JobEnd
        VANTRIX_JobAbort
        VANTRIX_JobFlush
        VANTRIX_EmbedPrintPreview
        VANTRIX_ReconfigureMediaSettingsByFile
        VANTRIX_ReconfigureMediaSettingsByBuffer
        VANTRIX_ReconfigureContoneAndHalftoneMediaSettingsByFile
        VANTRIX_ReconfigureContoneAndHalftoneMediaSettingsByBuffer
        VANTRIX_ReplaceConfigurationFile)
    if(NOT required IN_LIST found)
        message(SEND_ERROR "export missing: ${required}")
    endif()
endforeach()
message(STATUS "exports: ${found}")
