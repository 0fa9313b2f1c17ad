#pragma once
// The screen-graphics interface the plotting code calls. The engine runs inside a host without a
// screen of its own, so drawing through it does nothing (pictures go to files) and the keyboard always answers '0'; only the window set
// by cadre is kept, for the tests of what lies inside it.

extern "C" {
void showgraphic();
void GetScreenSize(int* width, int* height);
void SetColorTable(int colors);
void cadreortho(float centerX, float centerY, float radius);
void cercle(float centerX, float centerY, float radius);
void closegraphique();
void couleur(int color);
void coutmode(short mode);
void fillpoly(int n, float* polygon);
void initgraphique();
void myexit(int status);
void penthickness(int thickness);
void plotstring(const char* text);
void pointe(float x, float y);
void raffpoly(int n, float* polygon);
void rattente(int wait);
void reffecran();
void rlineto(float x, float y);
void rmoveto(float x, float y);

char Getxyc(float* x, float* y);
float GetHeigthFont();
int LaCouleur();

void cadre(float xmin, float xmax, float ymin, float ymax);
void getcadre(float* xmin, float* xmax, float* ymin, float* ymax);
// 1 when (x, y) lies in the window.
int InPtScreen(float x, float y);
// 1 when the rectangle spanned by the two points meets the window, or when no window was set.
int InRecScreen(float x0, float y0, float x1, float y1);
}
