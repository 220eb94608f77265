/*
 * vantrix_print: a small host that prints a binary PNM image (P4 bitmap, P5
 * grey map or P6 colour map) for one printer model of the configuration through
 * the job exports and writes the printer's byte stream to a file.
 *
 *     vantrix_print [options] image.pnm
 *
 * The host describes the job, the page and the raster block in the library's XML
 * documents. What it may choose is what those documents let a host choose: the
 * model, the media source, one of the model's print modes and one of its raster
 * formats. The compression method is not the host's to name: it is the one the
 * configuration gives the raster format that the block's layout selects. Run
 * with --help for the options and --list for a model's print modes and formats.
 */
#include "vantrix.h"

#include <errno.h>
#include <inttypes.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Values of the process's exit code; 0 is success. The codes reach further than their names:
   EXIT_LIBRARY also stands for lack of memory, an unreadable printer-info document and a failed
   write of the printer data, EXIT_USAGE also for an output file that cannot be opened, and
   EXIT_IMAGE also for a failure to add margins to the image. */
enum
{
    EXIT_LIBRARY = 1, /* a library call failed */
    EXIT_USAGE = 2,   /* bad options, unknown model, source, print mode or format */
    EXIT_IMAGE = 3    /* the image file cannot be read */
};

/* Images larger than this many pixels are refused before anything is allocated. */
#define MAX_PIXELS (UINT64_C(1) << 28)

/* Prefix of the messages and the name in the usage text; fixed here, not taken from argv[0]. */
static const char* g_program = "vantrix_print";

/* The caller picks the stream: --help writes to stdout and ends with 0, wrong options write to
   stderr and end with EXIT_USAGE. */
static void usage(FILE* out)
{
    fprintf(out,
            "usage: %s [options] image.pnm\n"
            "\n"
            "Prints a binary PNM image (P4, P5 or P6, 8-bit samples) for a printer model\n"
            "and writes the printer's byte stream to a file.\n"
            "\n"
            "options:\n"
            "  -m, --model NAME         printer model or alias (default: the first model\n"
            "                           of the configuration)\n"
            "  -o, --output FILE        printer file to write (default: the image's name\n"
            "                           with .prn, in the current folder)\n"
            "  -c, --config FOLDER      configuration folder holding vantorix.xml or\n"
            "                           vantorix.dat (default: the library's own folder)\n"
            "  -s, --media-source ID    media source of the job (default: the model's)\n"
            "  -p, --print-mode N       the model's print mode number N, as --list shows\n"
            "                           it (default: the first that accepts the format)\n"
            "  -f, --format ID          the model's raster format ID, as --list shows it\n"
            "                           (default: the first that suits the image)\n"
            "  -l, --list               list the model's media sources, print modes and\n"
            "                           raster formats, then stop\n"
            "  -h, --help               this text\n"
            "\n"
            "The raster format fixes the layout and the resolution of the rows, and with\n"
            "them the compression: each row is coded with the method that the\n"
            "configuration gives the first raster format of that layout among the print\n"
            "mode's valid formats. Bitmaps go preferably to one-bit planar formats, grey\n"
            "maps to indexed formats with a grey palette, colour maps to RGB formats;\n"
            "CMYK and planar ink formats get a plain conversion.\n",
            g_program);
}

/* ------------------------------------------------------------------------- */
/* The image                                                                 */
/* ------------------------------------------------------------------------- */

typedef struct Image
{
    /* The digit of the file's magic. choose() uses kind - 4 as a row index, so an image must have
       been read before it is called; main() ensures this by leaving early for --list, the one case
       without an image. */
    int kind; /* 4, 5 or 6 */
    uint32_t width;
    uint32_t height;
    /* Owned by the image and freed by whoever holds it; NULL after a failed read. Rows follow each
       other without padding, so row y starts at y * width * 3. */
    uint8_t* rgb; /* width x height pixels of three 8-bit samples */
} Image;

/* Skips white space and comments; false at the end of the file. */
static int skip_space(FILE* f)
{
    /* A comment runs from '#' to the end of its line. A file that ends inside a comment is noticed
       on the next turn, where fgetc() gives EOF again. The first other character is pushed back
       for the caller to read. */
    for (;;) {
        int c = fgetc(f);
        if (c == EOF) {
            return 0;
        }
        if (c == '#') {
            while (c != '\n' && c != '\r' && c != EOF) {
                c = fgetc(f);
            }
            continue;
        }
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f') {
            ungetc(c, f);
            return 1;
        }
    }
}

/* A decimal header number of at most 0x7FFFFFFF; false when there is none. */
static int read_number(FILE* f, uint32_t* value)
{
    if (!skip_space(f)) {
        return 0;
    }
    uint64_t v = 0;
    int digits = 0;
    int c;
    while ((c = fgetc(f)) >= '0' && c <= '9') {
        v = v * 10 + (uint64_t)(c - '0');
        /* Tested after each digit, so v stays small enough for the multiplication not to overflow:
           2147483647 passes, 2147483648 is refused at its tenth digit. */
        if (v > 0x7FFFFFFFu) {
            return 0;
        }
        ++digits;
    }
    /* The character after the number goes back into the stream, because read_image() itself checks
       the one white-space byte that separates the header from the samples. */
    if (c != EOF) {
        ungetc(c, f);
    }
    *value = (uint32_t)v;
    /* Without any digit, as for "x12", the result is false although *value was set to 0. */
    return digits > 0;
}

/* Always returns 0, so that a caller can print the message and return false in one statement. */
static int image_error(const char* path, const char* what)
{
    fprintf(stderr, "%s: %s: %s\n", g_program, path, what);
    return 0;
}

/* Reads a binary PNM file into 8-bit RGB pixels; false, with a message, for a
 * file that is not one. */
static int read_image(const char* path, Image* image)
{
    /* Leaves rgb NULL from the start, so the cleanup at done can free it on failures that come
       before the allocation. */
    memset(image, 0, sizeof(*image));
    FILE* f = fopen(path, "rb");
    if (f == NULL) {
        return image_error(path, strerror(errno));
    }
    int ok = 0;
    uint8_t* row = NULL;
    char magic[2];
    /* A P4 header has no maximum sample value. The 1 kept here lets bitmaps pass the range check
       that the other kinds need. */
    uint32_t maxval = 1;
    if (fread(magic, 1, 2, f) != 2 || magic[0] != 'P' || magic[1] < '4' || magic[1] > '6') {
        image_error(path, "not a binary PNM image (P4, P5 or P6)");
        goto done;
    }
    image->kind = magic[1] - '0';
    /* The fields are read in file order through short-circuit evaluation: width, height and,
       except for P4, the maximum sample value. The first bad one stops the reading. */
    if (!read_number(f, &image->width) || !read_number(f, &image->height) ||
        (image->kind != 4 && !read_number(f, &maxval))) {
        image_error(path, "bad PNM header");
        goto done;
    }
    /* Exactly one white-space byte ends the header. */
    int c = fgetc(f);
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
        image_error(path, "bad PNM header");
        goto done;
    }
    /* Refused before the allocations, since malloc() of zero bytes may return NULL and would then
       be reported as lack of memory. */
    if (image->width == 0 || image->height == 0) {
        image_error(path, "image without pixels");
        goto done;
    }
    /* Both sides are at most 0x7FFFFFFF, so the product is exact in 64 bits. An image of 16384 x
       16384 pixels just reaches the limit and is accepted. */
    if ((uint64_t)image->width * image->height > MAX_PIXELS) {
        image_error(path, "image too large for this example");
        goto done;
    }
    /* maxval is the divisor when samples are scaled below, so zero must not get past this point.
       Values up to 255 also mean one byte per sample, which the row size relies on. */
    if (maxval == 0 || maxval > 255) {
        image_error(path,
                    maxval == 0 ? "bad maximum sample value" : "16-bit samples are not supported");
        goto done;
    }
    const size_t width = image->width;
    /* Bitmap rows hold eight pixels per byte and end on a full byte: a width of 10 takes (10 + 7)
       / 8 = 2 bytes. Grey maps take one byte per pixel, colour maps three. */
    const size_t rowBytes = image->kind == 4   ? (width + 7) / 8
                            : image->kind == 5 ? width
                                               : 3 * width;
    row = malloc(rowBytes);
    image->rgb = malloc((size_t)image->width * image->height * 3);
    if (row == NULL || image->rgb == NULL) {
        image_error(path, "out of memory");
        goto done;
    }
    for (uint32_t y = 0; y < image->height; ++y) {
        if (fread(row, 1, rowBytes, f) != rowBytes) {
            image_error(path, "the image data ends early");
            goto done;
        }
        uint8_t* out = image->rgb + (size_t)y * width * 3;
        for (size_t x = 0; x < width; ++x) {
            uint32_t r, g, b;
            /* The leftmost pixel of a bitmap sits in the top bit of its byte: x = 10 is read from
               byte 1, shifted right by 7 - 2 = 5. */
            if (image->kind == 4) {
                /* 1 is black */
                r = g = b = (row[x / 8] >> (7 - x % 8)) & 1 ? 0 : 255;
            } else if (image->kind == 5) {
                /* A larger sample would scale beyond 255 and be cut by the cast to uint8_t: 200
                   with a maximum of 100 would give 510. */
                if (row[x] > maxval) {
                    image_error(path, "sample above the maximum value");
                    goto done;
                }
                /* Scales to 0..255 and rounds to the nearest value by adding half the divisor:
                   sample 50 of maximum 100 gives (12750 + 50) / 100 = 128. */
                r = g = b = (row[x] * 255u + maxval / 2) / maxval;
            } else {
                const uint8_t* s = row + 3 * x;
                if (s[0] > maxval || s[1] > maxval || s[2] > maxval) {
                    image_error(path, "sample above the maximum value");
                    goto done;
                }
                r = (s[0] * 255u + maxval / 2) / maxval;
                g = (s[1] * 255u + maxval / 2) / maxval;
                b = (s[2] * 255u + maxval / 2) / maxval;
            }
            out[3 * x] = (uint8_t)r;
            out[3 * x + 1] = (uint8_t)g;
            out[3 * x + 2] = (uint8_t)b;
        }
    }
    /* Set only after the last row. Success and failure share the cleanup below, and this flag
       decides whether the pixels survive it. */
    ok = 1;
done:
    free(row);
    /* After a failure the caller owns nothing: the pixels, perhaps half filled, are released and
       the pointer is cleared. */
    if (!ok) {
        free(image->rgb);
        image->rgb = NULL;
    }
    fclose(f);
    return ok;
}

/* The image with white borders of the given widths in pixels around it, in
 * *padded; false, with a message, when it would be too large or there is no
 * memory for it. */
static int pad_image(const Image* image, uint32_t left, uint32_t top, uint32_t right,
                     uint32_t bottom, Image* padded)
{
    /* The sums are made in 64 bits because image side and borders together may exceed 32 bits. */
    const uint64_t width = (uint64_t)image->width + left + right;
    const uint64_t height = (uint64_t)image->height + top + bottom;
    /* The sides are tested first, so the product is formed only from values that cannot overflow
       it. The pixel limit is applied again because the borders add to an image that passed it in
       read_image(). */
    if (width > 0x7FFFFFFFu || height > 0x7FFFFFFFu || width * height > MAX_PIXELS) {
        fprintf(stderr, "%s: the image with its margins is too large for this example\n",
                g_program);
        return 0;
    }
    *padded = *image;
    padded->width = (uint32_t)width;
    padded->height = (uint32_t)height;
    /* Replaces the pointer that the structure copy took over from image, so the two images own
       separate pixels and each is freed on its own. */
    padded->rgb = malloc((size_t)(width * height * 3));
    if (padded->rgb == NULL) {
        fprintf(stderr, "%s: out of memory\n", g_program);
        return 0;
    }
    /* 255 in all three samples is white. The loop then overwrites only the image's own area, and
       what it leaves is the border. */
    memset(padded->rgb, 255, (size_t)(width * height * 3));
    for (uint32_t y = 0; y < image->height; ++y) {
        /* With an image 3 pixels wide, left 2, top 1 and right 1, the padded width is 6 and image
           row 0 lands at byte (1 * 6 + 2) * 3 = 24. */
        memcpy(padded->rgb + ((size_t)(y + top) * (size_t)width + left) * 3,
               image->rgb + (size_t)y * image->width * 3, (size_t)image->width * 3);
    }
    return 1;
}

/* ------------------------------------------------------------------------- */
/* The model's print modes and raster formats, from its printer-info document */
/* ------------------------------------------------------------------------- */

#define MAX_NAME 64
/* Counts the terminating zero, so a child's text may have 255 characters. A longer one makes the
   whole document unreadable to this example, as does one child more than MAX_CHILDREN. */
#define MAX_TEXT 256
#define MAX_CHILDREN 24
/* Reaching this limit is not an error, unlike the limits around it: read_print_mode() stops taking
   ids from the list and goes on. */
#define MAX_IDS 64
#define MAX_PLANES 16
/* A layout has one letter per bit of a pixel, so 24-bit RGB needs 24 characters plus the
   terminating zero. */
#define MAX_LAYOUT 1024

/* One child element of a print mode. The text is kept exactly as the document has it, entities
   included, and job_info() writes it back without escaping it a second time. */
typedef struct Child
{
    char name[MAX_NAME];
    char text[MAX_TEXT];
} Child;

/* A print mode of the model. Its position in Model.modes is the number that --print-mode takes and
   --list shows. The children keep the document's order; ids and the two resolutions are parsed
   from some of them, which stay in the list as well. */
typedef struct PrintMode
{
    /* At most 15 characters. "Standard" makes mode_accepts() compare resolutions, and "Contone"
       makes job_info() add a speed. */
    char type[16];
    Child children[MAX_CHILDREN];
    int childCount;
    int ids[MAX_IDS];
    int idCount;
    uint32_t minResolution; /* Standard only; 0 otherwise */
    uint32_t maxResolution;
} PrintMode;

/* One plane of a raster format. The resolutions are in dots per inch. */
typedef struct Plane
{
    uint32_t order;
    uint32_t hres;
    uint32_t vres;
    /* A run of one letter is a component and its length the number of bits: eight times R, eight
       times G and eight times B describe three 8-bit components. */
    char layout[MAX_LAYOUT];
} Plane;

/* The kinds of rows that make_row() can build, as decided by classify_format(). Formats of
   CLASS_UNSUPPORTED still appear in --list, but choose() passes over them. */
enum FormatClass
{
    CLASS_UNSUPPORTED,
    CLASS_INDEXED,     /* one 8-bit index component */
    CLASS_CHUNKY_RGB,  /* 8-bit R, G, B and X components in one plane */
    CLASS_CHUNKY_CMYK, /* 8-bit C, M, Y, K and X components in one plane */
    CLASS_PLANAR       /* one component of 1 to 8 bits per plane */
};

typedef struct Component
{
    char letter;
    uint32_t bits;
} Component;

/* A raster format of the model. After read_format() planes[k] has order k, and components holds
   the components of all planes one after another in that order, which is also the order of the
   samples in a row. */
typedef struct Format
{
    int id;
    uint32_t alignment;
    Plane planes[MAX_PLANES]; /* in order */
    int planeCount;
    int formatClass;
    Component components[MAX_PLANES * 4];
    int componentCount;
} Format;

/* The parsed parts of the printer-info document. read_model() allocates both arrays and
   free_model() releases them, also after a read that failed halfway. choose() returns pointers
   into them, so the model must outlive print(). */
typedef struct Model
{
    PrintMode* modes;
    int modeCount;
    Format* formats;
    int formatCount;
} Model;

/* The value of attribute name in the start tag [tag, end); false when absent or
 * too long. */
static int tag_attribute(const char* tag, const char* end, const char* name, char* out, size_t room)
{
    /* The four extra characters are the leading space, '=', the quote and the terminating zero.
       The space keeps a name from matching the tail of a longer attribute name. */
    char pattern[MAX_NAME + 4];
    snprintf(pattern, sizeof(pattern), " %s=\"", name);
    const size_t n = strlen(pattern);
    for (const char* p = tag; p + n <= end; ++p) {
        if (memcmp(p, pattern, n) == 0) {
            const char* v = p + n;
            const char* q = memchr(v, '"', (size_t)(end - v));
            /* The value needs room for its terminating zero too: 15 characters fit a room of 16,
               while 16 are refused rather than cut. Entities in the value are copied undecoded. */
            if (q == NULL || (size_t)(q - v) >= room) {
                return 0;
            }
            memcpy(out, v, (size_t)(q - v));
            out[q - v] = '\0';
            return 1;
        }
    }
    return 0;
}

/* Reads an attribute as a 32-bit number. False when it is absent, empty, too large or followed by
   other characters: "600dpi" fails because strtoul() stops at the d. */
static int tag_number(const char* tag, const char* end, const char* name, uint32_t* value)
{
    char text[16];
    if (!tag_attribute(tag, end, name, text, sizeof(text))) {
        return 0;
    }
    char* stop = NULL;
    unsigned long v = strtoul(text, &stop, 10);
    if (stop == text || *stop != '\0' || v > 0xFFFFFFFFul) {
        return 0;
    }
    *value = (uint32_t)v;
    return 1;
}

/* Like strstr(), but the match must lie wholly before end. The bound lets callers confine a search
   to a single element of the document. */
static const char* find_in(const char* from, const char* end, const char* text)
{
    const size_t n = strlen(text);
    for (const char* p = from; p + n <= end; ++p) {
        if (memcmp(p, text, n) == 0) {
            return p;
        }
    }
    return NULL;
}

/* The children "<Name attributes>text</Name>" of a print-mode element, up to
 * its end tag; *close receives where that tag starts. A child may itself be
 * named PrintMode. */
static int read_print_mode(const char* body, const char* end, PrintMode* mode, const char** close)
{
    /* sizeof counts the terminating zero, hence the - 1 in the comparisons: the end tag has 12
       characters. */
    static const char kEnd[] = "</PrintMode>";
    const char* p = body;
    while ((p = memchr(p, '<', (size_t)(end - p))) != NULL) {
        /* Only the element's own end tag gets here. The end tag of a child is skipped together
           with the child, also when that child is named PrintMode. */
        if ((size_t)(end - p) >= sizeof(kEnd) - 1 && memcmp(p, kEnd, sizeof(kEnd) - 1) == 0) {
            *close = p;
            return 1;
        }
        const char* nameEnd = p + 1;
        while (nameEnd < end && *nameEnd != ' ' && *nameEnd != '>' && *nameEnd != '/') {
            ++nameEnd;
        }
        const char* tagEnd = memchr(p, '>', (size_t)(end - p));
        /* An empty name means that '<' is followed directly by '/', a space or '>', for instance a
           stray end tag. This and the exceeded limits make the document unreadable, so nothing is
           written past the arrays. */
        if (tagEnd == NULL || nameEnd == p + 1 || (size_t)(nameEnd - p - 1) >= MAX_NAME ||
            mode->childCount == MAX_CHILDREN) {
            return 0;
        }
        Child* child = &mode->children[mode->childCount++];
        memcpy(child->name, p + 1, (size_t)(nameEnd - p - 1));
        child->name[nameEnd - p - 1] = '\0';
        child->text[0] = '\0';
        /* A self-closing child such as "<Name/>" keeps the empty text set above and has no end tag
           to look for. */
        if (tagEnd[-1] == '/') {
            p = tagEnd + 1;
            continue;
        }
        /* This array hides the parameter of the same name inside the loop. The caller's pointer is
           set only in the branch for the element's end tag, above this declaration. */
        char close[MAX_NAME + 4];
        snprintf(close, sizeof(close), "</%s>", child->name);
        const char* text = tagEnd + 1;
        const char* closing = find_in(text, end, close);
        /* The first end tag with the child's name closes it. Elements nested in the child are not
           parsed; they become part of its text. */
        if (closing == NULL || (size_t)(closing - text) >= MAX_TEXT) {
            return 0;
        }
        memcpy(child->text, text, (size_t)(closing - text));
        child->text[closing - text] = '\0';
        p = closing + strlen(close);

        if (strcmp(child->name, "ValidRasterFormatIds") == 0) {
            /* Takes the ids one by one: "3,5,8" gives 3, 5 and 8. strtol() skips leading blanks,
               so "3, 5" works too, and the first thing that is no number ends the list. */
            const char* s = child->text;
            while (*s != '\0' && mode->idCount < MAX_IDS) {
                char* stop = NULL;
                long id = strtol(s, &stop, 10);
                if (stop == s) {
                    break;
                }
                mode->ids[mode->idCount++] = (int)id;
                s = *stop == ',' ? stop + 1 : stop;
            }
        } else if (strcmp(child->name, "MinRasterResolution") == 0) {
            mode->minResolution = (uint32_t)strtoul(child->text, NULL, 10);
        } else if (strcmp(child->name, "MaxRasterResolution") == 0) {
            mode->maxResolution = (uint32_t)strtoul(child->text, NULL, 10);
        }
    }
    /* The text ran out before the element's end tag. */
    return 0;
}

/* The components of a format's layout, as the library builds them, and the
 * kind of rows this example can make for it. */
static void classify_format(Format* format)
{
    /* The format counts as unsupported until one of the tests below accepts it, so each early
       return leaves it so. */
    format->formatClass = CLASS_UNSUPPORTED;
    format->componentCount = 0;
    int planarComponents = 1;
    for (int k = 0; k < format->planeCount; ++k) {
        const char* layout = format->planes[k].layout;
        /* print() divides by the resolutions, hence no zeros, and computes the page width from the
           first plane, hence one horizontal resolution for all planes. */
        if (*layout == '\0' || format->planes[k].hres == 0 || format->planes[k].vres == 0 ||
            format->planes[k].hres != format->planes[0].hres) {
            return;
        }
        int inPlane = 0;
        for (const char* p = layout; *p != '\0'; ++p) {
            /* A component begins where the letter changes or a plane starts: "CCMM" gives C and M
               with two bits each. The test for the first character also keeps p[-1] inside the
               string, and it separates equal letters in neighbouring planes. */
            if (p == layout || *p != p[-1]) {
                if (format->componentCount == MAX_PLANES * 4) {
                    return;
                }
                format->components[format->componentCount].letter = *p;
                format->components[format->componentCount].bits = 0;
                ++format->componentCount;
                ++inPlane;
            }
            format->components[format->componentCount - 1].bits += 1;
        }
        if (inPlane != 1) {
            planarComponents = 0;
        }
    }
    /* A single plane with a single component is planar too, such as a one-bit "K" layout, unless
       its letter is I; that one goes on to the indexed test. */
    if (format->planeCount > 1 ||
        (format->componentCount == 1 && format->components[0].letter != 'I')) {
        /* Planar: one component per plane, up to 8 bits, letters not repeated. */
        if (!planarComponents) {
            return;
        }
        for (int i = 0; i < format->componentCount; ++i) {
            /* ink() delivers 8-bit amounts, which make_row() scales down to the component's bits.
               The letters c, m and W are accepted although ink() gives 0 for them, so their planes
               stay blank. */
            if (format->components[i].bits > 8 ||
                strchr("KCMYcmW", format->components[i].letter) == NULL) {
                return;
            }
            for (int j = 0; j < i; ++j) {
                if (format->components[j].letter == format->components[i].letter) {
                    return;
                }
            }
        }
        format->formatClass = CLASS_PLANAR;
        return;
    }
    if (format->componentCount == 1) {
        if (format->components[0].bits == 8) {
            format->formatClass = CLASS_INDEXED;
        }
        return;
    }
    int rgb = 0, cmyk = 0;
    for (int i = 0; i < format->componentCount; ++i) {
        const char letter = format->components[i].letter;
        /* make_row() writes one whole byte per component of a chunky row, so other sizes cannot be
           served. */
        if (format->components[i].bits != 8) {
            return;
        }
        if (letter == 'R' || letter == 'G' || letter == 'B') {
            ++rgb;
        } else if (letter == 'C' || letter == 'M' || letter == 'Y' || letter == 'K') {
            ++cmyk;
        } else if (letter != 'X') {
            return;
        }
    }
    /* The order of the letters does not matter, because make_row() places each sample by its
       letter: BGR and XRGB layouts are accepted like RGB. */
    if (rgb == 3 && cmyk == 0) {
        format->formatClass = CLASS_CHUNKY_RGB;
    } else if (cmyk == 4 && rgb == 0) {
        format->formatClass = CLASS_CHUNKY_CMYK;
    }
}

/* Reads one raster format: the attributes from [tag, tagEnd), the planes from [tagEnd, end). The
   format must be zeroed on entry, since planeCount is counted up from its present value;
   read_model() gets it from calloc(). */
static int read_format(const char* tag, const char* tagEnd, const char* end, Format* format)
{
    uint32_t id = 0;
    if (!tag_number(tag, tagEnd, "id", &id) ||
        !tag_number(tag, tagEnd, "alignment", &format->alignment)) {
        return 0;
    }
    format->id = (int)id;
    const char* p = tagEnd;
    while ((p = find_in(p, end, "<Plane ")) != NULL) {
        const char* planeEnd = memchr(p, '>', (size_t)(end - p));
        if (planeEnd == NULL || format->planeCount == MAX_PLANES) {
            return 0;
        }
        /* Filled as a local first, so planeCount grows only for a plane with all four attributes. */
        Plane plane;
        if (!tag_number(p, planeEnd, "order", &plane.order) ||
            !tag_number(p, planeEnd, "hres", &plane.hres) ||
            !tag_number(p, planeEnd, "vres", &plane.vres) ||
            !tag_attribute(p, planeEnd, "layout", plane.layout, sizeof(plane.layout))) {
            return 0;
        }
        format->planes[format->planeCount++] = plane;
        p = planeEnd;
    }
    /* In order of their "order" attribute. */
    for (int k = 0; k < format->planeCount; ++k) {
        /* Places the plane with order k by a swap: orders 2, 0, 1 become 0, 2, 1 and then 0, 1, 2.
           The search starts at k because the planes before it are settled. Orders must run from 0
           without gaps or repeats; with 0, 2 none is found for 1 and the document is refused. */
        int found = -1;
        for (int i = k; i < format->planeCount && found < 0; ++i) {
            if (format->planes[i].order == (uint32_t)k) {
                found = i;
            }
        }
        if (found < 0) {
            return 0;
        }
        Plane swap = format->planes[k];
        format->planes[k] = format->planes[found];
        format->planes[found] = swap;
    }
    /* Must follow the sorting, because it collects the components in plane order. */
    classify_format(format);
    /* A format without planes is refused, which is why list_model() and print() may use planes[0]
       without a test. */
    return format->planeCount > 0;
}

/* Fills the model in two passes, first counting the elements to size the arrays, then parsing
   them. False for a malformed document or lack of memory; the caller must call free_model() in
   either case. */
static int read_model(const char* document, Model* model)
{
    memset(model, 0, sizeof(*model));
    const char* end = document + strlen(document);
    size_t modes = 0, formats = 0;
    /* Counts each occurrence of the start tag, while the parsing loop jumps over whole elements.
       The count is therefore at least the number parsed, and the array cannot be overrun. */
    for (const char* p = document; (p = find_in(p, end, "<PrintMode type=\"")) != NULL; ++p) {
        ++modes;
    }
    for (const char* p = document; (p = find_in(p, end, "<RasterFormat ")) != NULL; ++p) {
        ++formats;
    }
    /* One element more than counted, since calloc() for zero elements may return NULL and would
       look like lack of memory. */
    model->modes = calloc(modes + 1, sizeof(PrintMode));
    model->formats = calloc(formats + 1, sizeof(Format));
    if (model->modes == NULL || model->formats == NULL) {
        return 0;
    }
    for (const char* p = document; (p = find_in(p, end, "<PrintMode type=\"")) != NULL;) {
        PrintMode* mode = &model->modes[model->modeCount];
        const char* type = p + strlen("<PrintMode type=\"");
        const char* quote = memchr(type, '"', (size_t)(end - type));
        const char* body = quote != NULL ? memchr(quote, '>', (size_t)(end - quote)) : NULL;
        const char* close = NULL;
        /* Tests the length of the type before it is copied below. modeCount grows only after the
           whole element was read, so a failed one is not counted. */
        if (body == NULL || (size_t)(quote - type) >= sizeof(mode->type) ||
            !read_print_mode(body + 1, end, mode, &close)) {
            return 0;
        }
        memcpy(mode->type, type, (size_t)(quote - type));
        mode->type[quote - type] = '\0';
        ++model->modeCount;
        /* Goes on at the element's end tag, so that nothing inside the element is taken for
           another print mode. */
        p = close;
    }
    for (const char* p = document; (p = find_in(p, end, "<RasterFormat ")) != NULL;) {
        const char* tagEnd = memchr(p, '>', (size_t)(end - p));
        const char* close = tagEnd != NULL ? find_in(tagEnd, end, "</RasterFormat>") : NULL;
        /* The search for planes ends at this format's own end tag, so planes of the next format
           are not picked up. One unreadable format makes the whole document fail. */
        if (close == NULL || !read_format(p, tagEnd, close, &model->formats[model->formatCount])) {
            return 0;
        }
        ++model->formatCount;
        p = close;
    }
    return 1;
}

/* Also works on a model that is still all zero, as when main() stops before reading the document,
   because free() ignores NULL. */
static void free_model(Model* model)
{
    free(model->modes);
    free(model->formats);
}

/* The print mode accepts the format: its id is valid, and for a standard mode
 * the format's resolution lies in the mode's range. */
static int mode_accepts(const PrintMode* mode, const Format* format)
{
    int valid = 0;
    for (int i = 0; i < mode->idCount; ++i) {
        valid |= mode->ids[i] == format->id;
    }
    if (!valid) {
        return 0;
    }
    /* The limits are inclusive. They are 0 when the document gives none, and a standard mode with
       a maximum of 0 accepts no format that classify_format() supports. */
    if (strcmp(mode->type, "Standard") == 0) {
        for (int k = 0; k < format->planeCount; ++k) {
            const Plane* plane = &format->planes[k];
            if (plane->hres < mode->minResolution || plane->hres > mode->maxResolution ||
                plane->vres < mode->minResolution || plane->vres > mode->maxResolution) {
                return 0;
            }
        }
    }
    return 1;
}

static const char* class_name(int formatClass)
{
    switch (formatClass) {
    case CLASS_INDEXED:
        return "indexed";
    case CLASS_CHUNKY_RGB:
        return "RGB";
    case CLASS_CHUNKY_CMYK:
        return "CMYK";
    case CLASS_PLANAR:
        return "planar";
    default:
        return "not supported by this example";
    }
}

/* Prints what the options refer to: the number before a print mode is its index, for --print-mode,
   while the number before a raster format is its id from the document, for --format. */
static void list_model(const char* name, const PrinterInfo* info, const Model* model)
{
    printf("%s, family %s\n\nmedia sources:\n", name, info->family);
    for (uint32_t i = 0; i < info->numMediaSources; ++i) {
        printf("  %s\n", info->mediaSources[i].id);
    }
    printf("\nprint modes:\n");
    for (int i = 0; i < model->modeCount; ++i) {
        const PrintMode* mode = &model->modes[i];
        printf("  %d: %s", i, mode->type);
        for (int c = 0; c < mode->childCount; ++c) {
            /* Left out here because the parsed ids are printed at the end of the line. */
            if (strcmp(mode->children[c].name, "ValidRasterFormatIds") != 0) {
                printf(", %s %s", mode->children[c].name, mode->children[c].text);
            }
        }
        printf("; formats");
        for (int k = 0; k < mode->idCount; ++k) {
            printf("%s%d", k == 0 ? " " : ",", mode->ids[k]);
        }
        printf("\n");
    }
    printf("\nraster formats:\n");
    for (int i = 0; i < model->formatCount; ++i) {
        const Format* format = &model->formats[i];
        printf("  %d: %s, %u dpi,", format->id, class_name(format->formatClass),
               (unsigned)format->planes[0].hres);
        for (int k = 0; k < format->planeCount; ++k) {
            printf(" %s", format->planes[k].layout);
        }
        printf("\n");
    }
}

/* The format and print mode for the image: the given ones, or the first pair
 * that suits the image, by the order of preference of its kind. */
static int choose(const Model* model, const Image* image, int formatId, int modeIndex,
                  const Format** format, const PrintMode** mode)
{
    /* The row is the image's kind minus 4, the column the rank. Bitmaps try planar formats first,
       grey maps indexed ones, colour maps RGB. */
    static const int preferences[3][4] = {
        {CLASS_PLANAR, CLASS_INDEXED, CLASS_CHUNKY_RGB, CLASS_CHUNKY_CMYK}, /* P4 */
        {CLASS_INDEXED, CLASS_CHUNKY_RGB, CLASS_CHUNKY_CMYK, CLASS_PLANAR}, /* P5 */
        {CLASS_CHUNKY_RGB, CLASS_CHUNKY_CMYK, CLASS_INDEXED, CLASS_PLANAR}, /* P6 */
    };
    /* The rank is the outer loop, so a better class wins over an earlier place in the document;
       within a class the document's order decides, first of formats and then of modes. */
    for (int rank = 0; rank < 4; ++rank) {
        for (int f = 0; f < model->formatCount; ++f) {
            const Format* candidate = &model->formats[f];
            /* A format id given by the user replaces the test of the class, so any supported class
               will do. The ranks then repeat the same search, which changes nothing in the result. */
            if (candidate->formatClass == CLASS_UNSUPPORTED ||
                (formatId >= 0 ? candidate->id != formatId
                               : candidate->formatClass != preferences[image->kind - 4][rank])) {
                continue;
            }
            for (int m = 0; m < model->modeCount; ++m) {
                if ((modeIndex < 0 || m == modeIndex) &&
                    mode_accepts(&model->modes[m], candidate)) {
                    *format = candidate;
                    *mode = &model->modes[m];
                    return 1;
                }
            }
        }
    }
    /* *format and *mode are left untouched when nothing suits. */
    return 0;
}

/* ------------------------------------------------------------------------- */
/* The documents of the job                                                  */
/* ------------------------------------------------------------------------- */

typedef struct Text
{
    char* data;
    /* Without the terminating zero, which room does include. */
    size_t length;
    size_t room;
    /* Stays set once memory ran out or formatting failed, and later appends do nothing. print()
       can thus build all documents and test them once. */
    int failed;
} Text;

static void append(Text* text, const char* format, ...) __attribute__((format(printf, 2, 3)));

static void append(Text* text, const char* format, ...)
{
    if (text->failed) {
        return;
    }
    /* Formats into the free space and, if that is too small, enlarges the buffer and formats
       again. The argument list is started anew on each turn because vsnprintf() uses it up. On the
       very first turn room is 0 and data NULL, so the call only measures. */
    for (;;) {
        va_list args;
        va_start(args, format);
        const size_t room = text->room - text->length;
        const int n =
            vsnprintf(text->data != NULL ? text->data + text->length : NULL, room, format, args);
        va_end(args);
        if (n < 0) {
            text->failed = 1;
            return;
        }
        /* n does not count the terminating zero, so n must be less than room, not equal to it. */
        if ((size_t)n < room) {
            text->length += (size_t)n;
            return;
        }
        /* Doubling keeps repeated small appends cheap, and the n + 256 ensures that the second
           turn fits: a first text of 30 characters gives 0 + 30 + 256 = 286 bytes. */
        const size_t want = text->room * 2 + (size_t)n + 256;
        char* grown = realloc(text->data, want);
        /* The old buffer stays valid when realloc() fails and is still freed through data. */
        if (grown == NULL) {
            text->failed = 1;
            return;
        }
        text->data = grown;
        text->room = want;
    }
}

/* Text put into an element or attribute, escaped. */
static void append_escaped(Text* text, const char* value)
{
    /* Each character of the value is looked at once, so the '&' of an inserted entity is not
       escaped again. */
    for (const char* p = value; *p != '\0'; ++p) {
        switch (*p) {
        case '&':
            append(text, "&amp;");
            break;
        case '<':
            append(text, "&lt;");
            break;
        case '>':
            append(text, "&gt;");
            break;
        case '"':
            append(text, "&quot;");
            break;
        default:
            append(text, "%c", *p);
            break;
        }
    }
}

/* What print() shares with write_printer_data(). The library gets its address inside the job
   document, so it must stay in place, with the file open, for as long as the job lives. */
typedef struct Output
{
    FILE* file;
    uint64_t bytes;
    int failed;
} Output;

/* Receives the printer's bytes from the library; 1 accepts them, 0 refuses them. After one short
   write the failed flag makes it refuse all further data, and print() reports the error once the
   file is closed. */
static int32_t write_printer_data(const uint8_t* data, uint32_t size, void* user)
{
    Output* output = user;
    if (data == NULL) {
        return 1; /* the end of the job's data */
    }
    if (output->failed || fwrite(data, 1, size, output->file) != size) {
        output->failed = 1;
        return 0;
    }
    output->bytes += size;
    return 1;
}

static void job_info(Text* text, const char* model, const char* title, const char* source,
                     const PrintMode* mode, Output* output)
{
    append(text, "<JobInfo><PrinterModel>");
    append_escaped(text, model);
    append(text, "</PrinterModel><JobTitle>");
    append_escaped(text, title);
    /* The callback and its user pointer travel as text printed with %p. These addresses mean
       something only within this process, so the document cannot be stored or reused elsewhere. */
    append(text,
           "</JobTitle><PrinterDataProcCallback address=\"%p\" userData=\"%p\" "
           "cadence=\"65536\"/>",
           (void*)write_printer_data, (void*)output);
    if (source != NULL) {
        append(text, "<MediaSource>");
        append_escaped(text, source);
        append(text, "</MediaSource>");
    }
    /* The print mode asked for as the model's document describes it (the texts
     * are the document's, already escaped). Left out: the children that only
     * describe the configured mode, and values the document leaves blank. The
     * request calls the document's inkSet InkSet; a contone request always
     * names a speed and an ink-set request a white ink, empty when the
     * document gives none. */
    append(text, "<PrintMode type=\"%s\">", mode->type);
    int speed = 0, inkSet = 0;
    for (int i = 0; i < mode->childCount; ++i) {
        const Child* child = &mode->children[i];
        if (strcmp(child->name, "ValidRasterFormatIds") == 0 ||
            strcmp(child->name, "MinRasterResolution") == 0 ||
            strcmp(child->name, "MaxRasterResolution") == 0 ||
            strspn(child->text, " \t\r\n") == strlen(child->text)) {
            continue;
        }
        const char* name = strcmp(child->name, "inkSet") == 0 ? "InkSet" : child->name;
        /* The flags are set only for children that are really written. A blank speed was skipped
           above, so a contone mode gets the empty element below instead. */
        speed |= strcmp(name, "Speed") == 0 || strcmp(name, "speed") == 0;
        inkSet |= strcmp(name, "InkSet") == 0;
        append(text, "<%s>%s</%s>", name, child->text, name);
    }
    if (strcmp(mode->type, "Contone") == 0 && !speed) {
        append(text, "<Speed></Speed>");
    }
    if (inkSet) {
        append(text, "<WhiteInk></WhiteInk>");
    }
    append(text, "</PrintMode></JobInfo>");
}

/* Describes the format by alignment, resolutions and layout; its id is not part of this document.
   Writing k as the order is right because read_format() sorted the planes. */
static void raster_format(Text* text, const Format* format)
{
    append(text, "<RasterFormat alignment=\"%u\">", (unsigned)format->alignment);
    for (int k = 0; k < format->planeCount; ++k) {
        const Plane* plane = &format->planes[k];
        append(text, "<Plane order=\"%d\" hres=\"%u\" vres=\"%u\" layout=\"%s\"/>", k,
               (unsigned)plane->hres, (unsigned)plane->vres, plane->layout);
    }
    append(text, "</RasterFormat>");
}

/* A grey ramp for grey images, 3-3-2 levels of red, green and blue for colour. */
static void palette(Text* text, int grey)
{
    append(text, "<Palette type=\"RGB\">");
    for (unsigned i = 0; i < 256; ++i) {
        unsigned r = i, g = i, b = i;
        if (!grey) {
            /* The colour levels must match the way make_row() packs an index: three bits red,
               three green, two blue. Index 227 has red 7, green 0 and blue 3, so its entry is 255,
               0, 255. */
            r = (i >> 5) * 255 / 7;
            g = ((i >> 2) & 7) * 255 / 7;
            b = (i & 3) * 255 / 3;
        }
        append(text, "<Entry index=\"%u\" R=\"%u\" G=\"%u\" B=\"%u\"/>", i, r, g, b);
    }
    append(text, "</Palette>");
}

/* ------------------------------------------------------------------------- */
/* Rows                                                                      */
/* ------------------------------------------------------------------------- */

/* Ink amount (0 none, 255 full) of a letter for an RGB pixel: plain
 * under-colour removal for C, M, Y and K, nothing for the other inks. */
static uint8_t ink(char letter, const uint8_t* p)
{
    /* The largest sample decides the black: pixel 200, 100, 50 has K = 55. The other inks are
       relative to that maximum: C = 0, M = 100 * 255 / 200 = 127, Y = 150 * 255 / 200 = 191. */
    const unsigned max = p[0] > p[1] ? (p[0] > p[2] ? p[0] : p[2]) : (p[1] > p[2] ? p[1] : p[2]);
    const unsigned k = 255 - max;
    if (letter == 'K') {
        return (uint8_t)k;
    }
    /* A black pixel is printed with K alone. The return also prevents a division by zero, since
       max is 0 here. */
    if (k == 255) {
        return 0;
    }
    const int channel = letter == 'C' ? 0 : letter == 'M' ? 1 : letter == 'Y' ? 2 : -1;
    if (channel < 0) {
        return 0;
    }
    return (uint8_t)((max - p[channel]) * 255u / max);
}

static uint32_t plane_bytes(uint32_t samples, uint32_t bits, uint32_t alignment)
{
    return (uint32_t)(((uint64_t)samples * bits + 8u * alignment - 1) / 8);
}

/* Bytes of one host row of the format. */
static uint64_t row_bytes(const Format* format, uint32_t width)
{
    /* In a planar row the planes lie one after another, each padded by itself. The other classes
       have one byte per component in a single block, so an indexed row has 8 bits per pixel. */
    if (format->formatClass == CLASS_PLANAR) {
        uint64_t total = 0;
        for (int i = 0; i < format->componentCount; ++i) {
            total += plane_bytes(width, format->components[i].bits, format->alignment);
        }
        return total;
    }
    return plane_bytes(width, 8u * (uint32_t)format->componentCount, format->alignment);
}

static void make_row(const Format* format, const Image* image, uint32_t y, uint8_t* row,
                     size_t length)
{
    /* Needed because the planar branch only sets bits and does not clear any, and because the
       padding bytes are not written at all. */
    memset(row, 0, length);
    const uint8_t* pixels = image->rgb + (size_t)y * image->width * 3;
    if (format->formatClass == CLASS_PLANAR) {
        uint8_t* plane = row;
        for (int i = 0; i < format->componentCount; ++i) {
            const uint32_t bits = format->components[i].bits;
            const uint32_t levels = (1u << bits) - 1;
            for (uint32_t x = 0; x < image->width; ++x) {
                /* Rounds the ink amount to the nearest level. With one bit, 127 gives 254 / 255 =
                   0 and 128 gives 255 / 255 = 1; with two bits, 128 gives (384 + 127) / 255 = 2. */
                const uint32_t value =
                    (ink(format->components[i].letter, pixels + 3 * x) * levels + 127) / 255;
                /* Samples are packed without gaps, highest bit first: with two bits per sample, x
                   = 5 starts at bit 10 and uses the masks 0x20 and 0x10 of byte 1. */
                const uint64_t bit = (uint64_t)x * bits;
                for (uint32_t b = 0; b < bits; ++b) {
                    if ((value >> (bits - 1 - b)) & 1) {
                        plane[(bit + b) / 8] |= (uint8_t)(0x80 >> ((bit + b) % 8));
                    }
                }
            }
            /* The same function sized the row in row_bytes(), so the planes end exactly where the
               buffer does. */
            plane += plane_bytes(image->width, bits, format->alignment);
        }
        return;
    }
    const int n = format->componentCount;
    for (uint32_t x = 0; x < image->width; ++x) {
        const uint8_t* p = pixels + 3 * x;
        uint8_t* out = row + (size_t)x * (size_t)n;
        if (format->formatClass == CLASS_INDEXED) {
            /* In bitmaps and grey maps the three samples are equal, so red serves as the index
               into the grey ramp. Colours are packed 3-3-2: 255, 128, 0 gives 224 + 16 + 0 = 240,
               whose palette entry is 255, 145, 0. */
            out[0] = image->kind != 6 ? p[0]
                                      : (uint8_t)((p[0] >> 5) << 5 | (p[1] >> 5) << 2 | p[2] >> 6);
            continue;
        }
        for (int c = 0; c < n; ++c) {
            const char letter = format->components[c].letter;
            /* Letters not named here are C, M, Y and K, since classify_format() admits no others;
               X is a filler and stays 0. */
            out[c] = letter == 'R'   ? p[0]
                     : letter == 'G' ? p[1]
                     : letter == 'B' ? p[2]
                     : letter == 'X' ? 0
                                     : ink(letter, p);
        }
    }
}

/* ------------------------------------------------------------------------- */

static int failed(const char* what, VANTRIX_RESULTCODE rc)
{
    /* Returns the exit code, so that callers report and set it in one statement. main() also uses
       it for failed allocations, with -3 as the result code. */
    fprintf(stderr, "%s: %s failed with %d\n", g_program, what, (int)rc);
    return EXIT_LIBRARY;
}

/* The value of an option: "-x value", "--name value" or "--name=value". */
static int option(int argc, char** argv, int* i, const char* shortName, const char* longName,
                  const char** value)
{
    const char* arg = argv[*i];
    const size_t n = strlen(longName);
    /* This form needs no second argument, so *i stays as it is. The '=' right after the name keeps
       longer option names from matching. */
    if (strncmp(arg, longName, n) == 0 && arg[n] == '=') {
        *value = arg + n + 1;
        return 1;
    }
    if (strcmp(arg, shortName) != 0 && strcmp(arg, longName) != 0) {
        return 0;
    }
    /* Ends the program directly. Options are parsed before main() opens or allocates anything, so
       there is nothing to release. */
    if (*i + 1 >= argc) {
        fprintf(stderr, "%s: %s needs a value\n", g_program, arg);
        exit(EXIT_USAGE);
    }
    *value = argv[++*i];
    return 1;
}

static int number_option(const char* text, const char* name)
{
    char* stop = NULL;
    long value = strtol(text, &stop, 10);
    /* The whole text must be a number. Negative values are refused because main() uses -1 for an
       option that was not given. */
    if (stop == text || *stop != '\0' || value < 0 || value > 0x7FFFFFFF) {
        fprintf(stderr, "%s: bad %s \"%s\"\n", g_program, name, text);
        exit(EXIT_USAGE);
    }
    return (int)value;
}

/* The image's name without folder and extension, with ".prn". */
static char* default_output(const char* image)
{
    const char* base = strrchr(image, '/');
    base = base != NULL ? base + 1 : image;
    const char* dot = strrchr(base, '.');
    /* A dot at the very start does not count as an extension: "scans/a.ppm" gives "a.prn", but
       ".pnm" gives ".pnm.prn". The 5 bytes added below are the new extension with its terminating
       zero. The caller frees the name; it is NULL without memory. */
    const size_t n = dot != NULL && dot != base ? (size_t)(dot - base) : strlen(base);
    char* name = malloc(n + 5);
    if (name != NULL) {
        memcpy(name, base, n);
        memcpy(name + n, ".prn", 5);
    }
    return name;
}

/* Tracks whether a started job still has to be ended. print() tests only whether step is zero; the
   higher values tell how far the job got. */
typedef struct Job
{
    void* handle;
    int step; /* 0 none, 1 job, 2 page, 3 raster */
} Job;

/* Prints the image; the exit code. */
static int print(const char* modelName, const char* source, const Image* image,
                 const Format* format, const PrintMode* mode, const PrinterInfo* info,
                 const char* title, const char* outputPath)
{
    Output output = {NULL, 0, 0};
    /* Only a file made here is removed when printing fails. */
    FILE* probe = fopen(outputPath, "rb");
    /* Has to be found out before the file is opened for writing, which creates a missing file and
       empties an existing one. */
    const int existed = probe != NULL;
    if (probe != NULL) {
        fclose(probe);
    }
    output.file = fopen(outputPath, "wb");
    if (output.file == NULL) {
        fprintf(stderr, "%s: %s: %s\n", g_program, outputPath, strerror(errno));
        return EXIT_USAGE;
    }

    /* The page: the image and the largest normal margins of the model's sources
     * around it, so that no part of the image falls outside the printable area. */
    uint64_t left = 0, top = 0, right = 0, bottom = 0;
    /* Each side takes its own maximum, so the four margins may come from different media sources.
       They are in units of 1/9600 inch, as the conversions to pixels below show. */
    for (uint32_t i = 0; i < info->numMediaSources; ++i) {
        const MediaSourceInfo* s = &info->mediaSources[i];
        left = s->marginsNormalLeft > left ? s->marginsNormalLeft : left;
        top = s->marginsNormalTop > top ? s->marginsNormalTop : top;
        right = s->marginsNormalRight > right ? s->marginsNormalRight : right;
        bottom = s->marginsNormalBottom > bottom ? s->marginsNormalBottom : bottom;
    }
    const uint32_t hres = format->planes[0].hres;
    const uint32_t vres = format->planes[0].vres;
    /* A press (family Galvor) takes the raster block as its whole page,
     * margins included, and its job ticket announces the page's size in
     * pixels: the block is the image with white margins around it, in whole
     * pixels, and the page is the block. */
    const Image* raster = image;
    Image padded = {0, 0, 0, NULL};
    if (strcmp(info->family, "Galvor") == 0) {
        /* Rounds each margin up to whole pixels: at 600 dpi a margin of 400 units is 25 pixels and
           one of 401 is already 26. */
        if (!pad_image(image, (uint32_t)((left * hres + 9599) / 9600),
                       (uint32_t)((top * vres + 9599) / 9600),
                       (uint32_t)((right * hres + 9599) / 9600),
                       (uint32_t)((bottom * vres + 9599) / 9600), &padded)) {
            fclose(output.file);
            if (!existed) {
                remove(outputPath);
            }
            return EXIT_IMAGE;
        }
        raster = &padded;
        /* The borders are now part of the block, so the margins must not be added to the page size
           a second time. */
        left = top = right = bottom = 0;
    }
    /* Converts pixels to 1/9600 inch, rounded up so that the page is not smaller than the block:
       1000 pixels at 600 dpi are 16000 units, plus the margins. */
    const uint64_t pageWidth = ((uint64_t)raster->width * 9600 + hres - 1) / hres + left + right;
    const uint64_t pageHeight = ((uint64_t)raster->height * 9600 + vres - 1) / vres + top + bottom;
    const uint64_t length = row_bytes(format, raster->width);

    Text jobText = {0}, pageText = {0}, formatText = {0}, paletteText = {0};
    job_info(&jobText, modelName, title, source, mode, &output);
    append(&pageText, "<PageInfo><Width>%" PRIu64 "</Width><Height>%" PRIu64 "</Height></PageInfo>",
           pageWidth, pageHeight);
    raster_format(&formatText, format);
    /* For other classes the palette text is left untouched, and VANTRIX_RasterStart() gets NULL
       for it. */
    if (format->formatClass == CLASS_INDEXED) {
        palette(&paletteText, image->kind != 6);
    }
    /* The comparison matters where size_t has 32 bits: the cast would cut a longer row to a buffer
       that is too small. */
    uint8_t* row = length <= SIZE_MAX ? malloc((size_t)length) : NULL;
    int code = 0;
    if (jobText.failed || pageText.failed || formatText.failed || paletteText.failed ||
        row == NULL || pageWidth > 0x7FFFFFFF || pageHeight > 0x7FFFFFFF) {
        fprintf(stderr, "%s: out of memory or page too large\n", g_program);
        code = EXIT_LIBRARY;
    }

    /* From here each call is made only while code is 0. The first failure skips the calls after it
       and falls through to the common cleanup, so there is a single place for aborting, freeing
       and removing. */
    Job job = {NULL, 0};
    VANTRIX_RESULTCODE rc = 0;
    if (code == 0 && (rc = VANTRIX_JobStart(&job.handle, jobText.data)) != 0) {
        code = failed("VANTRIX_JobStart", rc);
    }
    if (job.handle != NULL) {
        /* Started, also when the output refused the first data (-10). */
        job.step = 1;
    }
    if (code == 0) {
        if ((rc = VANTRIX_PageStart(job.handle, pageText.data)) != 0) {
            code = failed("VANTRIX_PageStart", rc);
        }
    }
    if (code == 0) {
        job.step = 2;
        rc = VANTRIX_RasterStart(job.handle, formatText.data, paletteText.data, 0, 0, raster->width,
                                 raster->height, raster->width, raster->height);
        if (rc != 0) {
            code = failed("VANTRIX_RasterStart", rc);
        }
    }
    if (code == 0) {
        job.step = 3;
        for (uint32_t y = 0; y < raster->height && code == 0; ++y) {
            /* One buffer serves all rows; make_row() clears it before filling it. */
            make_row(format, raster, y, row, (size_t)length);
            if ((rc = VANTRIX_RasterRow(job.handle, row)) != 0) {
                code = failed("VANTRIX_RasterRow", rc);
            }
        }
    }
    if (code == 0 && (rc = VANTRIX_RasterEnd(job.handle)) != 0) {
        code = failed("VANTRIX_RasterEnd", rc);
    }
    if (code == 0 && (rc = VANTRIX_PageEnd(job.handle)) != 0) {
        code = failed("VANTRIX_PageEnd", rc);
    }
    if (code == 0) {
        rc = VANTRIX_JobEnd(job.handle);
        /* Cleared whether or not the call succeeded, so a job handed to VANTRIX_JobEnd() is not
           aborted afterwards. */
        job.step = 0;
        if (rc != 0) {
            code = failed("VANTRIX_JobEnd", rc);
        }
    }
    /* Reached with a nonzero step only after a failure. It comes before the file is closed because
       the job still holds the address of output. */
    if (job.step != 0) {
        VANTRIX_JobAbort(job.handle);
    }

    free(row);
    free(padded.rgb);
    free(jobText.data);
    free(pageText.data);
    free(formatText.data);
    free(paletteText.data);
    /* fclose() writes out what stdio still buffers, so a full disk may show only here. It stands
       first in the condition because it must run in any case. An earlier exit code is kept. */
    if (fclose(output.file) != 0 || output.failed) {
        fprintf(stderr, "%s: %s: cannot write the printer data\n", g_program, outputPath);
        code = code != 0 ? code : EXIT_LIBRARY;
    }
    if (code != 0) {
        if (!existed) {
            remove(outputPath);
        }
        return code;
    }
    /* Reports the size of the image itself, without the borders that a Galvor page adds. */
    printf("%s: %u x %u pixels, raster format %d (%s, %u dpi), %s print mode, %" PRIu64
           " bytes to %s\n",
           modelName, (unsigned)image->width, (unsigned)image->height, format->id,
           class_name(format->formatClass), (unsigned)hres, mode->type, output.bytes, outputPath);
    return 0;
}

int main(int argc, char** argv)
{
    const char* modelName = NULL;
    const char* outputPath = NULL;
    const char* folder = NULL;
    const char* source = NULL;
    const char* imagePath = NULL;
    /* -1 in these two means that the user left the choice to choose(). */
    int modeIndex = -1;
    int formatId = -1;
    int list = 0;
    for (int i = 1; i < argc; ++i) {
        const char* value = NULL;
        if (strcmp(argv[i], "-h") == 0 || strcmp(argv[i], "--help") == 0) {
            usage(stdout);
            return 0;
        } else if (strcmp(argv[i], "-l") == 0 || strcmp(argv[i], "--list") == 0) {
            list = 1;
        } else if (option(argc, argv, &i, "-m", "--model", &value)) {
            modelName = value;
        } else if (option(argc, argv, &i, "-o", "--output", &value)) {
            outputPath = value;
        } else if (option(argc, argv, &i, "-c", "--config", &value)) {
            folder = value;
        } else if (option(argc, argv, &i, "-s", "--media-source", &value)) {
            source = value;
        } else if (option(argc, argv, &i, "-p", "--print-mode", &value)) {
            modeIndex = number_option(value, "print mode");
        } else if (option(argc, argv, &i, "-f", "--format", &value)) {
            formatId = number_option(value, "raster format");
        } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
            /* A lone "-" does not end here; it is taken as the name of the image file. */
            fprintf(stderr, "%s: unknown option %s\n", g_program, argv[i]);
            usage(stderr);
            return EXIT_USAGE;
        } else if (imagePath == NULL) {
            imagePath = argv[i];
        } else {
            usage(stderr);
            return EXIT_USAGE;
        }
    }
    /* Only --list works without an image. Past the listing below, imagePath is therefore known to
       be set. */
    if (imagePath == NULL && !list) {
        usage(stderr);
        return EXIT_USAGE;
    }

    Image image = {0, 0, 0, NULL};
    /* Done before the library is touched, so a bad image fails early; read_image() has released
       its memory by then and a plain return is enough. */
    if (imagePath != NULL && !read_image(imagePath, &image)) {
        return EXIT_IMAGE;
    }

    /* Everything that the cleanup at done frees is initialised here, ahead of the first jump to
       it. */
    int code = 0;
    char* names = NULL;
    char* document = NULL;
    char* ownOutput = NULL;
    Model model = {NULL, 0, NULL, 0};
    VANTRIX_RESULTCODE rc;
    if (folder != NULL) {
        /* -9 only says that the encoded file is absent; "vantorix.xml" may be there. */
        rc = VANTRIX_ConfigureRasterFileDataFolderPath(folder);
        if (rc != VANTRIX_RESULTCODE_SUCCESS && rc != VANTRIX_RESULTCODE_FILE_NOT_AVAILABLE) {
            code = failed("VANTRIX_ConfigureRasterFileDataFolderPath", rc);
            goto done;
        }
    }
    if (modelName == NULL) {
        uint32_t count = 0;
        /* Without a buffer the call only gives the number of models; the second call fills that
           many slots of fixed size. */
        if ((rc = VANTRIX_QuerySupportedPrinters(NULL, &count, NULL)) != 0) {
            code = failed("VANTRIX_QuerySupportedPrinters", rc);
            goto done;
        }
        names = calloc(count > 0 ? count : 1, VANTRIX_PRINTER_MODEL_SLOT_SIZE);
        if (names == NULL || (rc = VANTRIX_QuerySupportedPrinters(names, &count, NULL)) != 0) {
            /* After a failed allocation rc still holds the success of the first query, so -3 is
               reported in its place. */
            code = failed("VANTRIX_QuerySupportedPrinters", names == NULL ? -3 : rc);
            goto done;
        }
        if (count == 0) {
            fprintf(stderr, "%s: the configuration has no printer model\n", g_program);
            code = EXIT_USAGE;
            goto done;
        }
        /* Points at the first slot of names, which for that reason is freed only at the very end. */
        modelName = names;
    }

    PrinterInfo info;
    memset(&info, 0, sizeof(info));
    info.size = VANTRIX_PRINTERINFO_SIZE;
    rc = VANTRIX_QueryPrinterInfo(modelName, &info, NULL);
    /* Treated as a wrong option rather than a library failure, because the name may come from the
       command line. */
    if (rc == VANTRIX_RESULTCODE_PRINTER_MODEL_NOT_SUPPORTED) {
        fprintf(stderr, "%s: the configuration has no model \"%s\"\n", g_program, modelName);
        code = EXIT_USAGE;
        goto done;
    }
    if (rc != 0) {
        code = failed("VANTRIX_QueryPrinterInfo", rc);
        goto done;
    }
    uint32_t room = 0;
    if ((rc = VANTRIX_QueryPrinterInfoXML(modelName, NULL, &room, NULL)) != 0) {
        code = failed("VANTRIX_QueryPrinterInfoXML", rc);
        goto done;
    }
    /* The extra byte takes the zero written at document[room] below, which read_model() needs for
       its strlen(). */
    document = malloc((size_t)room + 1);
    if (document == NULL ||
        (rc = VANTRIX_QueryPrinterInfoXML(modelName, document, &room, NULL)) != 0) {
        code = failed("VANTRIX_QueryPrinterInfoXML", document == NULL ? -3 : rc);
        goto done;
    }
    document[room] = '\0';
    if (!read_model(document, &model)) {
        fprintf(stderr, "%s: cannot read the printer-info document of \"%s\"\n", g_program,
                modelName);
        code = EXIT_LIBRARY;
        goto done;
    }
    /* Ends with code 0 before the media source, print mode and format options are looked at, so
       wrong values for them go unreported here. */
    if (list) {
        list_model(modelName, &info, &model);
        goto done;
    }

    /* Compared exactly, including case, with the ids of the model. Without the option the job
       document names no source. */
    if (source != NULL) {
        int known = 0;
        for (uint32_t i = 0; i < info.numMediaSources; ++i) {
            known |= strcmp(info.mediaSources[i].id, source) == 0;
        }
        if (!known) {
            fprintf(stderr, "%s: \"%s\" has no media source \"%s\" (see --list)\n", g_program,
                    modelName, source);
            code = EXIT_USAGE;
            goto done;
        }
    }
    /* An omitted print mode is -1 and passes this test. */
    if (modeIndex >= model.modeCount) {
        fprintf(stderr, "%s: \"%s\" has no print mode %d (see --list)\n", g_program, modelName,
                modeIndex);
        code = EXIT_USAGE;
        goto done;
    }
    const Format* format = NULL;
    const PrintMode* mode = NULL;
    if (!choose(&model, &image, formatId, modeIndex, &format, &mode)) {
        fprintf(stderr, "%s: no raster format of \"%s\" suits the image%s (see --list)\n",
                g_program, modelName, formatId >= 0 || modeIndex >= 0 ? " and the options" : "");
        code = EXIT_USAGE;
        goto done;
    }
    if (outputPath == NULL) {
        ownOutput = default_output(imagePath);
        if (ownOutput == NULL) {
            code = failed("allocation", -3);
            goto done;
        }
        outputPath = ownOutput;
    }
    {
        /* The job title is the image's file name without its folder. */
        const char* base = strrchr(imagePath, '/');
        code = print(modelName, source, &image, format, mode, &info,
                     base != NULL ? base + 1 : imagePath, outputPath);
    }

done:
    /* Shared by success and failure. Pointers that were not reached are still NULL, which free()
       accepts; the model goes only after print() has finished with the format and mode inside it. */
    free_model(&model);
    free(ownOutput);
    free(document);
    free(names);
    free(image.rgb);
    return code;
}
