/*
 * A host of glim32 in a few dozen lines.  For a picture it reads the
 * thumbnail file beside it, or makes a thumbnail and writes it there when
 * there is none; then it draws the thumbnail framed into a bitmap and checks
 * every drawn pixel against the library palette.
 *
 *   thumbnail PICTURE      e.g. thumbnail C:\PICS\SUN.BMP  (uses C:\PICS\SUN.GLM)
 *
 * It prints a fingerprint of the record's 9480 bytes, so that runs of
 * different builds on the same file can be compared.
 */
#include <stdio.h>
#include <string.h>

#include <glim32.h>

int main(int argc, char **argv) {
    THUMBNAIL record;
    GLIMUPDATE session;
    BITMAPINFO info;
    char path[MAX_PATH];
    const BYTE *palette;
    const BYTE *byte;
    void *pixels;
    unsigned long fingerprint = 2166136261UL;
    int row, column, drawn, wrong = 0;

    if (argc != 2) {
        fprintf(stderr, "usage: thumbnail PICTURE\n");
        return 2;
    }
    GLIMInitialize(16, 0, NULL);
    /* The result lives in a library buffer that the next call overwrites. */
    lstrcpynA(path, GLIMGetThumbnailPath(argv[1]), sizeof path);

    if (GLIMReadThumbnail(&record, path)) {
        printf("read %s (\"%s\")\n", path, record.comments);
    } else {
        /* A real host renders the picture here, in palette indices. */
        memset(&record, 0, sizeof record);
        for (row = 0; row < GLIM_HEIGHT; row++)
            for (column = 0; column < GLIM_WIDTH; column++)
                record.bitmap[row * GLIM_WIDTH + column] =
                    (BYTE)((column / 12) << 5 | (row / 12) << 2 | (row + column) % 4);
        lstrcpynA(record.comments, argv[1], GLIM_TEXTSIZE);
        if (!path[0] || !GLIMWriteThumbnail(&record, path)) {
            fprintf(stderr, "cannot write the thumbnail of %s\n", argv[1]);
            return 1;
        }
        printf("wrote %s\n", path);
    }
    for (byte = (const BYTE *)&record; byte < (const BYTE *)(&record + 1); byte++)
        fingerprint = ((fingerprint ^ *byte) * 16777619UL) & 0xFFFFFFFFUL;
    printf("record fingerprint %08lx\n", fingerprint);

    /* Draw into a 112 x 112 true-colour bitmap, inside a palette session. */
    memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 112;
    info.bmiHeader.biHeight = -112;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    {
        HDC dc = CreateCompatibleDC(NULL);
        HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &pixels, NULL, 0);
        HGDIOBJ previous = SelectObject(dc, bitmap);
        GLIMStartUpdate(dc, &session);
        drawn = GLIMDrawThumbnail(dc, &record, 8, 8, GLIM_FRAME);
        palette = GLIMGetPalette(NULL);
        /* The record's first row is the bottom row of the image. */
        for (row = 0; row < GLIM_HEIGHT; row++)
            for (column = 0; column < GLIM_WIDTH; column++) {
                const BYTE *rgb = palette + 3 * record.bitmap[row * GLIM_WIDTH + column];
                wrong += GetPixel(dc, 8 + column, 8 + 95 - row) != RGB(rgb[0], rgb[1], rgb[2]);
            }
        GLIMEndUpdate(dc, &session);
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    GLIMCloseDown();

    printf("drew it at (8, 8): %d of %d pixels off the palette\n", wrong, GLIM_WIDTH * GLIM_HEIGHT);
    return drawn && wrong == 0 ? 0 : 1;
}
