/*
 * vantrix_info: a small host that loads libvantrix.so and prints what the
 * library knows: its name and version, the printer models of its configuration,
 * and the printer-info document of one model.
 *
 *     vantrix_info [-c folder] [model]
 *
 * Without -c the library reads the configuration next to itself. Without a model
 * name the first model of the configuration is described.
 */
#include "vantrix.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int report(const char* what, VANTRIX_RESULTCODE rc)
{
    fprintf(stderr, "vantrix_info: %s failed with %d\n", what, (int)rc);
    return 1;
}

int main(int argc, char** argv)
{
    const char* folder = NULL;
    const char* model = NULL;
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "-c") == 0 && i + 1 < argc) {
            folder = argv[++i];
        } else if (argv[i][0] == '-') {
            fprintf(stderr, "usage: %s [-c folder] [model]\n", argv[0]);
            return 2;
        } else {
            model = argv[i];
        }
    }

    if (folder != NULL) {
        /* -9 only says that the encoded file is absent; "vantorix.xml" may be there. */
        VANTRIX_RESULTCODE rc = VANTRIX_ConfigureRasterFileDataFolderPath(folder);
        if (rc != VANTRIX_RESULTCODE_SUCCESS && rc != VANTRIX_RESULTCODE_FILE_NOT_AVAILABLE) {
            return report("VANTRIX_ConfigureRasterFileDataFolderPath", rc);
        }
    }

    LibraryInfo info;
    memset(&info, 0, sizeof(info));
    info.size = VANTRIX_LIBRARYINFO_SIZE;
    VANTRIX_RESULTCODE rc = VANTRIX_QueryLibraryInfo(&info);
    if (rc != VANTRIX_RESULTCODE_SUCCESS) {
        return report("VANTRIX_QueryLibraryInfo", rc);
    }
    printf("%s\n%s\nversion %u.%u.%u.%u\n\n", info.libName, info.provider,
           (unsigned)(info.version >> 24) & 0xFF, (unsigned)(info.version >> 16) & 0xFF,
           (unsigned)(info.version >> 8) & 0xFF, (unsigned)info.version & 0xFF);

    uint32_t count = 0;
    rc = VANTRIX_QuerySupportedPrinters(NULL, &count, NULL);
    if (rc != VANTRIX_RESULTCODE_SUCCESS) {
        return report("VANTRIX_QuerySupportedPrinters", rc);
    }
    char* names = calloc(count > 0 ? count : 1, VANTRIX_PRINTER_MODEL_SLOT_SIZE);
    if (names == NULL) {
        return report("allocation", VANTRIX_RESULTCODE_OUT_OF_MEMORY);
    }
    rc = VANTRIX_QuerySupportedPrinters(names, &count, NULL);
    if (rc != VANTRIX_RESULTCODE_SUCCESS) {
        free(names);
        return report("VANTRIX_QuerySupportedPrinters", rc);
    }
    printf("%u supported printers:\n", (unsigned)count);
    for (uint32_t i = 0; i < count; ++i) {
        printf("  %s\n", names + (size_t)i * VANTRIX_PRINTER_MODEL_SLOT_SIZE);
    }
    printf("\n");
    if (model == NULL && count > 0) {
        model = names;
    }
    if (model == NULL) {
        free(names);
        return 0;
    }

    /* The structure form, with the abort sequence. */
    PrinterInfo printer;
    memset(&printer, 0, sizeof(printer));
    printer.size = VANTRIX_PRINTERINFO_SIZE;
    uint32_t abortRoom = VANTRIX_MIN_ABORT_SEQUENCE_ROOM;
    uint8_t* abortSequence = malloc(abortRoom);
    if (abortSequence == NULL) {
        free(names);
        return report("allocation", VANTRIX_RESULTCODE_OUT_OF_MEMORY);
    }
    printer.pAbortSequence = abortSequence;
    printer.pNumBytesInAbortSequence = &abortRoom;
    rc = VANTRIX_QueryPrinterInfo(model, &printer, NULL);
    if (rc != VANTRIX_RESULTCODE_SUCCESS) {
        free(abortSequence);
        free(names);
        return report("VANTRIX_QueryPrinterInfo", rc);
    }
    printf("%s: %s, family %s, %u media sources, capabilities 0x%08X 0x%08X, "
           "abort sequence of %u bytes\n\n",
           model, printer.manufacturer, printer.family, (unsigned)printer.numMediaSources,
           (unsigned)printer.capabilities.basicCaps, (unsigned)printer.capabilities.basicCaps2,
           (unsigned)abortRoom);
    free(abortSequence);

    /* The document form: ask for the room first. */
    uint32_t room = 0;
    rc = VANTRIX_QueryPrinterInfoXML(model, NULL, &room, NULL);
    if (rc != VANTRIX_RESULTCODE_SUCCESS) {
        free(names);
        return report("VANTRIX_QueryPrinterInfoXML", rc);
    }
    char* xml = malloc(room);
    if (xml == NULL) {
        free(names);
        return report("allocation", VANTRIX_RESULTCODE_OUT_OF_MEMORY);
    }
    rc = VANTRIX_QueryPrinterInfoXML(model, xml, &room, NULL);
    if (rc != VANTRIX_RESULTCODE_SUCCESS) {
        free(xml);
        free(names);
        return report("VANTRIX_QueryPrinterInfoXML", rc);
    }
    printf("%s\n", xml);
    free(xml);
    free(names);
    return 0;
}
