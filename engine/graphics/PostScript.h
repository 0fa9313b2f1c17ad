#pragma once
// The engine's one current PostScript file: a one-page file holding a fixed prologue, finished with
// "showpage".

extern "C" {
// Finishes the current file, if any, and starts the file name, or without a name the first free one of
// txtgraph_000.ps ... txtgraph_999.ps in the working folder. A file that cannot be created is reported
// on standard error and no file is current.
void openPS(const char* name);
// Appends "showpage" to the current file and closes it; nothing when no file is current.
void closePS();
}
