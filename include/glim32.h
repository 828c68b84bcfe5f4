/*
 * glim32.h - thumbnails for image-browsing programs.
 *
 * A thumbnail is one fixed 9480-byte THUMBNAIL record: the identifier "GLIM",
 * a version word, two texts that belong to the host and a 96 x 96 image of
 * one-byte indices into the library palette (GLIMGetPalette).  A thumbnail
 * file (".GLM", beside its picture) holds exactly one record, byte for byte.
 *
 * Typical use:
 *   GLIMInitialize(64, 0, NULL);                 once, after loading
 *   path = GLIMGetThumbnailPath("C:\\PICS\\SUN.JPG");   -> "C:\\PICS\\SUN.GLM"
 *   if (!GLIMReadThumbnail(&t, path)) { render the picture into t.bitmap;
 *                                       GLIMWriteThumbnail(&t, path); }
 *   GLIMStartUpdate(hdc, &u);                    select and realise the palette
 *   GLIMDrawThumbnail(hdc, &t, x, y, GLIM_FRAME);     any number of times
 *   GLIMEndUpdate(hdc, &u);
 *   GLIMCloseDown();                             before unloading
 *
 * Records and session records are always the caller's; the library fills
 * them in place and never allocates one.  Results are 1 for success and 0
 * for failure unless a function says otherwise.  Nothing is locked: call the
 * library from one thread at a time.
 */
#ifndef GLIM32_H
#define GLIM32_H

#include <stddef.h>
#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

#define GLIM_VERSION        0x0101  /* library and current record version */
#define GLIM_OLDVERSION     0x0100  /* records whose pixels are converted on reading */

#define GLIM_WIDTH          96
#define GLIM_HEIGHT         96
#define GLIM_TEXTSIZE       129     /* 128 characters and a terminating NUL */
#define GLIM_RECORDSIZE     9480    /* sizeof(THUMBNAIL), and every .GLM file */

/* GLIMInitialize flags */
#define GLIM_CDROMONLY      0x0001  /* keep a cache only when run from a CD-ROM drive */

/* GLIMDrawThumbnail flags */
#define GLIM_FRAME          0x0001  /* sunken frame and black border around the image */

/* GLIMGetStockThumbnail types */
#define GLIM_FLOPPYDRIVE    0
#define GLIM_HARDDRIVE      1
#define GLIM_DRIVETREE      2
#define GLIM_NOTHUMBNAIL    3
#define GLIM_ENCRYPTED      4

#pragma pack(push, 1)
typedef struct tagTHUMBNAIL {
    char  id[4];                                /* "GLIM", no terminator */
    short version;                              /* GLIM_VERSION or GLIM_OLDVERSION, little-endian */
    char  comments[GLIM_TEXTSIZE];              /* the host's; never read by the library */
    char  keywords[GLIM_TEXTSIZE];              /* the host's; never read by the library */
    BYTE  bitmap[GLIM_WIDTH * GLIM_HEIGHT];     /* palette indices, bottom row first */
} THUMBNAIL, *LPTHUMBNAIL;
#pragma pack(pop)

/* A palette update session: filled by GLIMStartUpdate, released and
 * cleared by GLIMEndUpdate.  The host allocates it and leaves it alone. */
typedef struct tagGLIMUPDATE {
    HPALETTE     hPal;      /* the thumbnail palette, or NULL when none was made */
    HPALETTE     oldPal;    /* the palette it displaced in hdc, or NULL */
    HDC          hdc;       /* the session's device context */
    LPLOGPALETTE pLogPal;   /* the block hPal was made from, or NULL */
} GLIMUPDATE, *LPGLIMUPDATE;

/* The record layout is the file format: these must hold for every compiler. */
typedef char glim32_check_record_size[sizeof(THUMBNAIL) == 9480 ? 1 : -1];
typedef char glim32_check_version_at[offsetof(THUMBNAIL, version) == 4 ? 1 : -1];
typedef char glim32_check_comments_at[offsetof(THUMBNAIL, comments) == 6 ? 1 : -1];
typedef char glim32_check_keywords_at[offsetof(THUMBNAIL, keywords) == 135 ? 1 : -1];
typedef char glim32_check_bitmap_at[offsetof(THUMBNAIL, bitmap) == 264 ? 1 : -1];

/* Lifecycle ------------------------------------------------------------- */

/* Module entry: records the module handle; always 1. */
int WINAPI DllEntryPoint(HINSTANCE hInstance, DWORD wDataSeg, LPVOID lpCmdLine);

/* Records the settings and creates a cache of cachesize records (none for 0,
 * or with GLIM_CDROMONLY when the current drive is no CD-ROM drive).  An
 * existing cache is released first.  database is never read (NULL is fine).
 * 1, or 0 when the cache memory was refused (the library then runs uncached). */
int WINAPI GLIMInitialize(WORD cachesize, WORD flags, LPCSTR database);

/* Releases the cache; the settings stay for GLIMClearCache.  Always 1. */
int WINAPI GLIMCloseDown(void);

/* Drops every cached record: closes down and initialises again with the
 * settings of the last GLIMInitialize.  flags is not used. */
void WINAPI GLIMClearCache(WORD flags);

/* GLIM_VERSION. */
int WINAPI GLIMGetVersion(void);

/* The library's copyright notice: a constant text, the same address every call. */
LPCSTR WINAPI GLIMGetCopyright(void);

/* Path names ------------------------------------------------------------ */

/* The path of a picture's thumbnail file: its drive, directory and name with
 * the extension ".GLM" ("C:\PICS\SUN.BMP" -> "C:\PICS\SUN.GLM").  The empty
 * string for a path of more than 259 bytes or a result that would not
 * fit 259.  The result lives in a library buffer that the next call overwrites. */
LPSTR WINAPI GLIMGetThumbnailPath(LPCSTR path);

/* Thumbnail store ------------------------------------------------------- */

/* Reads the thumbnail file at path into *glim, from the cache when it holds
 * the record.  Version-0x0100 records are converted to the current palette.
 * 0 when the file is missing, shorter than a record or not a thumbnail;
 * *glim may then hold what was read. */
int WINAPI GLIMReadThumbnail(LPTHUMBNAIL glim, LPCSTR path);

/* Stamps *glim with "GLIM" and GLIM_VERSION, caches it and writes it to the
 * file at path.  0 when the file could not be created or fully written
 * (a partly written file is deleted). */
int WINAPI GLIMWriteThumbnail(LPTHUMBNAIL glim, LPCSTR path);

/* Drops the cached record of path (a picture's or its thumbnail's).  The
 * slot number it held, or -1 when nothing was cached for it. */
int WINAPI GLIMDeleteCacheThumbnail(LPCSTR path);

/* Fills every byte of *glim with the stock thumbnail type (GLIM_FLOPPYDRIVE
 * to GLIM_ENCRYPTED).  0 for another type or a missing resource; *glim is
 * then a blank record stamped "GLIM", GLIM_VERSION. */
int WINAPI GLIMGetStockThumbnail(LPTHUMBNAIL glim, WORD type);

/* Display --------------------------------------------------------------- */

/* The library palette, 256 RGB triples (768 bytes); copied into palette
 * unless it is NULL.  Returns the library's own table, which never changes. */
const BYTE * WINAPI GLIMGetPalette(LPBYTE palette);

/* Opens a palette update session on hdc in *update: selects and realises
 * the thumbnail palette.  Always 1; update->hPal is NULL when no palette
 * could be made. */
int WINAPI GLIMStartUpdate(HDC hdc, LPGLIMUPDATE update);

/* Ends the session in *update: selects its previous palette back into
 * update->hdc (the hdc argument is not used), releases the palette and
 * clears *update.  Always 1. */
int WINAPI GLIMEndUpdate(HDC hdc, LPGLIMUPDATE update);

/* Draws the 96 x 96 image of *glim with its top-left pixel at (left, top);
 * with GLIM_FRAME first a sunken frame 8 pixels out and a black border.
 * Draw inside a session for the right colours.  0 when the bitmap, memory
 * context or header of the image could not be made (a frame is drawn
 * already); 1 once the image went to the block transfer. */
int WINAPI GLIMDrawThumbnail(HDC hdc, LPTHUMBNAIL glim, WORD left, WORD top, WORD flags);

#ifdef __cplusplus
}
#endif

#endif /* GLIM32_H */
