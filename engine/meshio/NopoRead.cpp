/*
 * Reads a plane mesh from a sequence of Fortran records: directory, header, description,
 * coordinates, elements. The helpers must be called in that order, since each starts where the one
 * before it left the file. The sizes in the description are checked against one another and
 * against the coordinate record before the mesh is allocated. Labelled sides are gathered in
 * ReferenceEdges while the elements are read, and become the mesh edges at the end, when their
 * number is known.
 */
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/clerror.h"
#include "mesh/Mesh2.h"
#include "mesh/SetOfEdges.h"
#include "meshio/FortranUnFormattedFile.h"
#include "meshio/MeshInput.h"
#include "meshio/MeshRead.h"
#include "meshio/MeshReadSupport.h"

namespace zent {

namespace {

// A text of `words` 4-byte words, with its terminating zero.
struct NopoText {
  // Room for 20 words of 4 bytes and a zero, which makes 20 the largest value read may be given.
  char c[81] = {};
  void read(IFortranUnFormattedFile& f, int words) { f.readText(c, words); }
};

int32_t readInt(IFortranUnFormattedFile& f) {
  int32_t v;
  f >> v;
  return v;
}

// The sizes the description record gives.
struct NopoSizes {
  int32_t ne, ntri, nquad, np;
  int64_t nbt;  // triangles once each quadrilateral counts as two
};

// The directory and the header record, up to the associated arrays, which are skipped.
void readHeader(IFortranUnFormattedFile& f, MeshInput& in) {
  // Its content is not needed: the next call moves on to the header.
  f.Record();  // the directory
  f.Record();
  // The first word gives the number of words after it: 20 + 2 + 6 + 1 for the texts and 3 for the
  // integers make 32.
  fileCheck(in, readInt(f) == 32, "i==32");
  NopoText title, date, creator, type;
  title.read(f, 20);
  date.read(f, 2);
  creator.read(f, 6);
  type.read(f, 1);
  const int32_t niveau = readInt(f);
  readInt(f);  // state
  const int32_t arrays = readInt(f);
  const int where = std::strncmp(type.c, "NOPO", 4);
  if (where) {
    std::printf(" where in record  %lld %d\n", static_cast<long long>(f.positionInRecord()), where < 0 ? -1 : 1);
    const std::size_t len = std::strlen(type.c);
    std::fprintf(stderr, " not a  nopo file but `%s` len = %zu\n", type.c, len);
    // The bytes are printed as numbers too, with the terminating zero, so that unprintable
    // characters can be told apart.
    for (std::size_t i = 0; i <= len; ++i) std::fprintf(stderr, "%d", static_cast<unsigned char>(type.c[i]));
    std::fprintf(stderr, "\n");
    std::printf(" nomcre :%s\n date   :%s\n titre  :%s\n", creator.c, date.c, title.c);
    raiseMeshFatal(112);
  }
  if (verbosity > 2) std::printf("    nb de tableau associe : %d niveau =%d\n", arrays, niveau);
  for (int32_t a = 0; a < arrays; ++a) f.Record();
}

// The description record: plane meshes of triangles and quadrilaterals only.
NopoSizes readDescription(IFortranUnFormattedFile& f, MeshInput& in) {
  f.Record();
  fileCheck(in, readInt(f) == 27, "l == 27");
  // Indexed from 1, so w[1] is the word just after the length.
  int32_t w[28];
  for (int k = 1; k <= 27; ++k) w[k] = readInt(f);
  const int32_t ndim = w[1], ncopnp = w[4], ne = w[5], ntri = w[8], nquad = w[9], np = w[22];
  if (verbosity > 2)
    std::printf("    ndim = %d ncopnp= %d ne = %d    ntri = %d nquad = %d np = %d\n", ndim, ncopnp, ne, ntri, nquad,
                np);
  // The sum is taken in 64 bits so that large counts cannot wrap round to ne. Equality with ne
  // means that the mesh has no other kind of element.
  if (int64_t(ntri) + nquad != ne || ndim != 2 || ncopnp != 1) {
    std::fprintf(stderr, " not only tria & quad in nopo mesh on dim != 2 ou ncopnp != 1 \n");
    raiseMeshFatal(113);
  }
  fileCheck(in, ntri >= 0 && nquad >= 0 && np >= 3, "ntri >= 0 && nquad >= 0 && np >= 3");
  const int64_t nbt = ntri + 2 * int64_t(nquad);
  // This is the same limit as the room AllocateMesh makes: 4 points allow 6 triangles, or 3
  // quadrilaterals.
  fileCheck(in, nbt <= 2 * int64_t(np) - 2, "nbt <= 2*np-2");
  // When w[25] is not negative the coordinates have a record of their own. It is opened here
  // because readCoordinates starts reading at once; WriteNopo puts 0 in this word.
  if (w[25] >= 0) f.Record();
  return NopoSizes{ne, ntri, nquad, np, nbt};
}

void readCoordinates(IFortranUnFormattedFile& f, MeshInput& in, Triangles& th, int32_t np) {
  const int32_t l = readInt(f);
  if (verbosity > 9) std::printf(" Read cnop4 nb of float  %d\n", l);
  // The length counts floats, two per vertex, and must agree with np from the description.
  fileCheck(in, l == 2 * int64_t(np), "l==2*np");
  // The record is whole in the file: it bounds the number of vertices.
  fileCheck(in, f.length() >= 4 + 8 * int64_t(np), "l==2*np");
  // Comes after both checks, so the memory asked for is in proportion to a record that is really
  // there.
  AllocateMesh(in, th, np);
  for (int32_t i = 0; i < np; ++i) {
    float x, y;
    f >> x >> y;
    fileCheck(in, std::isfinite(x) && std::isfinite(y), "finite coordinates");
    th.vertices[i].r = R2(x, y);
  }
}

// The labelled sides met in the element record, each with its last label.
struct ReferenceEdges {
  // The two arrays run in parallel: ref[p] is the label of side p of ends.
  SetOfEdges4 ends;
  std::vector<int32_t> ref;

  void add(int32_t a, int32_t b, int32_t label) {
    const int32_t p = ends.addOrdered(a, b);
    // A new side gets the next free index, which equals the number of labels so far. A lower index
    // is a side met before, such as one shared by two elements, and its label is replaced.
    if (p == int32_t(ref.size()))
      ref.push_back(label);
    else
      ref[p] = label;
  }
};

// One element: its kind, its vertices, the labels of its sides and vertices when given.
void readElement(IFortranUnFormattedFile& f, MeshInput& in, Triangles& th, int32_t i, int32_t np,
                 ReferenceEdges& edges) {
  // Four words in file order. Of these, npo decides how many corners follow and whether a triangle
  // or a quadrilateral is made.
  const int32_t type = readInt(f), extra = readInt(f), sd = readInt(f), npo = readInt(f);
  if (type != 3 && type != 4) {
    std::fprintf(stderr, " read nopo type element[%d] =%d not 3 or 4 \n", i, type);
    raiseMeshFatal(115);
  }
  // Must come before the corners are read, as v has room for four.
  if (npo != 3 && npo != 4) {
    std::fprintf(stderr, " read nopo element[%d] npo = %d not 3 or 4 \n", i, npo);
    raiseMeshFatal(115);
  }
  int32_t v[4];
  for (int k = 0; k < npo; ++k) {
    v[k] = readInt(f);
    // The numbers are checked here and not left to AppendTriangle, because they index the vertices
    // when labels are stored below.
    fileCheck(in, v[k] > 0 && v[k] <= np, "i >=0 && i < nbv");
  }
  // The labels come after a code: with 2 the side labels precede the vertex labels, and 1 is
  // refused. A triangle with code 2 thus has 3 side labels and 3 vertex labels.
  if (extra > 0) {
    const int32_t code = readInt(f);
    if (code == 1) raiseMeshFatal(116);
    if (code == 2)
      for (int k = 0; k < npo; ++k) {
        const int32_t ref = readInt(f);
        // Label k belongs to the side from corner k to the next, the last side closing on corner
        // 0. A zero label makes no edge.
        if (ref) edges.add(v[k] - 1, v[(k + 1) % npo] - 1, ref);
      }
    // A vertex shared by several elements keeps the label given by the last of them.
    for (int k = 0; k < npo; ++k) th.vertices[v[k] - 1].ref = readInt(f);
  }
  if (npo == 3)
    AppendTriangle(in, th, v, sd);
  else
    AppendQuadrilateral(in, th, v, sd);
}

// Edges are created only for labelled sides; without any, the mesh's edge fields are left
// untouched.
void storeReferenceEdges(Triangles& th, const ReferenceEdges& edges) {
  const int32_t n = edges.ends.nb();
  if (!n) return;
  if (verbosity > 7) std::printf(" Nb of ref edges = %d\n", n);
  th.nbe = n;
  th.edges = new Edge[n];
  for (int32_t k = 0; k < n; ++k) {
    th.edges[k].v[0] = th.vertices + edges.ends.i(k);
    th.edges[k].v[1] = th.vertices + edges.ends.j(k);
    th.edges[k].ref = edges.ref[k];
  }
  if (verbosity > 7) std::printf(" Number of reference edge in the  mesh = %d\n", th.nbe);
}

}  // namespace

void ReadNopo(Triangles& th, MeshInput& in) {
  if (verbosity > 1) std::printf(" -- ReadMesh .nopo file %s\n", th.name.c_str());
  IFortranUnFormattedFile f(in);
  readHeader(f, in);
  const NopoSizes n = readDescription(f, in);
  readCoordinates(f, in, th, n.np);

  f.Record();
  const int32_t lnop5 = readInt(f);
  if (verbosity > 9) std::printf(" Read nop5  nb of int4 %d\n", lnop5);
  // The capacity is the number of sides counted element by element, so it holds even if none is
  // shared: 2 triangles and 1 quadrilateral give 3 * 2 + 4 = 10.
  ReferenceEdges edges{SetOfEdges4(int32_t(3 * int64_t(n.ntri) + 4 * int64_t(n.nquad)), n.np), {}};
  for (int32_t i = 0; i < n.ne; ++i) readElement(f, in, th, i, n.np, edges);
  // With ne elements read, this total also fixes the kinds: 5 elements making 7 triangles must
  // include 2 quadrilaterals. NbOfQuad can therefore be taken from the description.
  fileCheck(in, th.nbt == n.nbt, "k==nbt");
  th.NbOfQuad = n.nquad;
  storeReferenceEdges(th, edges);
}

}  // namespace zent
