/*
 * Writes the mesh as a sequence of Fortran records, each opening with the number of words that
 * follow it. The early records need totals that are known only after a walk over the elements, so
 * WriteNopo runs NopoElements twice: once without a writer to get the counts, and once at the end
 * to write. Both passes build the same words by the same code, which keeps the announced length
 * equal to what is written.
 */
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <ostream>
#include <vector>

#include "mesh/Mesh2.h"
#include "meshio/FortranUnFormattedFile.h"
#include "meshio/MeshWrite.h"
#include "meshio/MeshWriteElements.h"

namespace zent {

namespace {

// Totals of one pass: lnop5 is the number of words, nef the elements with a nonzero reference,
// lpgdn the widest spread of vertex numbers in an element plus 1, ndsr the largest reference.
struct NopoCounts {
  int32_t lnop5 = 0, nef = 0, lpgdn = 0, ndsr = 0, triangles = 0, quadrilaterals = 0;
};

// One pass over the elements; with a writer they are written, without one only counted.
NopoCounts NopoElements(const Triangles& th, const MeshElements& m, OFortranUnFormattedFile* f) {
  // The mesh Edges listed at their smaller vertex number.
  std::vector<std::vector<const Edge*>> at(th.nbv);
  for (int32_t i = 0; i < th.nbe; ++i) {
    const Edge& e = th.edges[i];
    at[std::min(th.Number(e.v[0]), th.Number(e.v[1]))].push_back(&e);
  }
  // Matches the edge in either direction; a side that is no mesh Edge gives 0.
  auto edgeRef = [&](const Vertex* a, const Vertex* b) {
    for (const Edge* e : at[std::min(th.Number(a), th.Number(b))])
      if ((e->v[0] == a && e->v[1] == b) || (e->v[0] == b && e->v[1] == a)) return e->ref;
    return 0;
  };
  NopoCounts c;
  for (const MeshElement& e : m.elements) {
    const int npo = e.npo;
    // The second word stays 0 unless references follow.
    std::vector<int32_t> words = {npo, 0, std::max(1, th.subdomains[m.subdomain[e.first]].ref), npo};
    int32_t lo = th.nbv, hi = 0, edgeRefs[4], vertexRefs[4];
    bool anyEdge = false, anyVertex = false;
    for (int k = 0; k < npo; ++k) {
      const int32_t n = th.Number(e.v[k]) + 1;
      words.push_back(n);
      lo = std::min(lo, n);
      hi = std::max(hi, n);
      edgeRefs[k] = std::abs(edgeRef(e.v[k], e.v[(k + 1) % npo]));
      vertexRefs[k] = std::abs(e.v[k]->ref);
      anyEdge |= edgeRefs[k] != 0;
      anyVertex |= vertexRefs[k] != 0;
    }
    c.lpgdn = std::max(c.lpgdn, hi - lo);
    if (anyEdge || anyVertex) {
      // Counts the words after the vertex numbers: a marker, then the references. A triangle with
      // an edge reference has 1 + 6 = 7 of them, 14 words in all; with vertex references alone it
      // has 4, and 11 in all.
      words[1] = anyEdge ? 1 + 2 * npo : 1 + npo;
      words.push_back(anyEdge ? 2 : 3);
      if (anyEdge) words.insert(words.end(), edgeRefs, edgeRefs + npo);
      words.insert(words.end(), vertexRefs, vertexRefs + npo);
      ++c.nef;
      for (int k = 0; k < npo; ++k) c.ndsr = std::max({c.ndsr, vertexRefs[k], anyEdge ? edgeRefs[k] : 0});
    }
    if (f) {
      if (e.first < 10 && verbosity >= 0) {
        std::printf(" e[ %d @%d]=", e.first, c.lnop5);
        for (int32_t w : words) std::printf(" %d", w);
        std::printf("\n");
      }
      for (int32_t w : words) *f << w;
    }
    c.lnop5 += int32_t(words.size());
    ++(npo == 3 ? c.triangles : c.quadrilaterals);
  }
  c.lpgdn += 1;
  return c;
}

}  // namespace

void WriteNopo(const Triangles& th, std::ostream& out) {
  // Built before the writer, so an error in pairing the hidden sides comes before any output.
  const MeshElements m(th);
  OFortranUnFormattedFile f(out);
  // Starts at 1 to agree with the floor of 1 that NopoElements puts on sub-domain references.
  int32_t largestSubDomain = 1;
  for (int32_t k = 0; k < th.NbSubDomains; ++k) largestSubDomain = std::max(largestSubDomain, th.subdomains[k].ref);
  const NopoCounts c = NopoElements(th, m, nullptr);
  const int32_t np = th.nbv;

  f.Record();
  // 13 words follow the first. Among them, 32, 27, 2 * np and c.lnop5 are the opening lengths of
  // the later records.
  for (int32_t w : {13, 6, 32, 0, 27, 0, 2 * np, c.lnop5, 1, 1, 1, 1, 2, 1}) f << w;

  // The texts take 20 + 2 + 6 + 1 words of four characters and the integers 3, which makes 32;
  // with the leading count that is 33 words, or 132 bytes.
  f.Record(132);
  f << int32_t(32);
  f.writeText(th.identity.substr(0, 80).c_str(), 20);
  char date[16] = "";
  const std::time_t now = std::time(nullptr);
  std::tm local{};  // localtime's own buffer is shared by every thread
  localtime_r(&now, &local);
  std::strftime(date, sizeof date, "%y/%m/%d", &local);
  f.writeText(date, 2);
  f.writeText("created with ZENT", 6);
  f.writeText("NOPO", 1);
  f << int32_t(0) << int32_t(1) << int32_t(0);

  if (verbosity >= 0) {
    std::printf(" lnop5      = %d\n nbquad     = %d\n nbtrai     = %d\n lpgdn      = %d\n", c.lnop5,
                c.quadrilaterals, c.triangles, c.lpgdn);
    std::printf(" nef        = %d\n np         = %d\n ndsr       = %d\n", c.nef, np, c.ndsr);
  }

  f.Record();
  const int32_t ne = c.triangles + c.quadrilaterals;
  for (int32_t w : {27, 2, c.ndsr, largestSubDomain, 1, ne, 0, 0, c.triangles, c.quadrilaterals, 0, 0, 0, 0, c.nef,
                    np, 0, 0, 0, 0, 0, 0, np, 2, c.lpgdn, 0, c.lnop5, 1})
    f << w;

  f.Record();
  f << 2 * np;
  for (int32_t i = 0; i < np; ++i) f << float(th.vertices[i].r.x) << float(th.vertices[i].r.y);

  f.Record();
  f << c.lnop5;
  NopoElements(th, m, &f);
  f.finish();
}

}  // namespace zent
