/*
 * Writes the collection in a single pass, one DataSet per step in the order given, with file names
 * escaped because they stand inside XML attributes.
 */
#include "meshio/PvdWrite.h"

#include "core/ShortestText.h"
#include "meshio/XmlText.h"

void WritePvd(std::ostream& out, const std::vector<PvdStep>& steps) {
  out << "<?xml version=\"1.0\"?>\n<VTKFile type=\"Collection\" version=\"0.1\">\n  <Collection>\n";
  for (const PvdStep& s : steps)
    out << "    <DataSet timestep=\"" << shortestText(s.time) << "\" group=\"\" part=\"0\" file=\""
        << xmlEscaped(s.file) << "\"/>\n";
  out << "  </Collection>\n</VTKFile>\n";
}
