#pragma once
// The matrix the last solve kept for the host.

extern "C" {
// values (count doubles: every scalar of the profile's entries), jlow and jhigh (rows integers each),
// the block size in a block of one integer; blocks released with delete_ptr_. Once taken, the matrix is
// gone; capture is switched off in every case. On an error msg (4096 bytes) holds the message.
void get_matrix_(double** values, int* count, int** jlow, int** jhigh, int* rows, int** blockSize, char* msg,
                 int* status);
}
