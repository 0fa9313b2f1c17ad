#pragma once
// The engine's one current picture file: a one-page PostScript file holding a fixed prologue, the
// picture drawn on the page and "showpage", the same as Encapsulated PostScript, or the same picture
// as an SVG document. The file is written whole when the page is finished, or not at all.
#include <string>

namespace picture {
struct Picture;
}

extern "C" {
// Finishes the current file, if any, and starts the file name, or without a name the first free one of
// txtgraph_000.ps ... txtgraph_999.ps in the working folder. A name ending in ".svg" makes an SVG
// document, one ending in ".eps" Encapsulated PostScript. A file that cannot be created is reported on
// standard error and no file is current.
void openPS(const char* name);
// Draws the page and closes the file; nothing when no file is current.
void closePS();
}

// openPS and closePS for the engine's own statements, which raise what goes wrong: a file that cannot
// be created is "cannot open the file NAME", one that cannot be written "cannot write the file NAME",
// a picture too large for memory an ErrorMemory; each leaves the old file as it was and no page current.
void startPicture(const char* name);
void finishPicture();
// Drops the current page unwritten, for a statement that fails: the old file stays as it was.
void abandonPicture() noexcept;

// Puts the picture's layers on the current page, over those already there; the first title given
// stays. Nothing when no file is current.
void drawOnPage(picture::Picture&& p);

// The file a picture name gives: the name itself when it ends in ".svg" or ".eps", else the name and
// ".ps".
std::string pictureFile(std::string name);
// The title a picture name gives: the name without ".svg" or ".eps".
std::string pictureTitle(std::string name);
