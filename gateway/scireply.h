#pragma once

// Ends a call of a function that returns nothing useful. Called as a statement it sets no output;
// asked for one (r = f(...)) it returns 0 rather than failing after the work is done.
int replyNothing(char* fname, void* pvApiCtx);
