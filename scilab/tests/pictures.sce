// Pictures written from Scilab: a PostScript page with a drawn bounding box, the same picture as SVG,
// and the values kept for getvlResult as before.
function check(cond, what)
  if ~cond then
    mprintf("FAILED: %s\n", what);
    exit(1);
  end
endfunction

vl_exec("border c(t=0, 2*pi) { x = cos(t); y = sin(t); }; mesh th = buildmesh(""disc"", c(40));");
vl_exec("plot(""u"", x); plot(""u.svg"", x);");
[xy, tri, u] = getvlResult("x");
check(max(abs(u - xy(:, 2))) < 1e-6, "getvlResult still gives the values at the vertices");

for name = ["disc.ps", "u.ps"]
  check(isfile(name), name + " is written");
  lines = mgetl(name);
  check(lines(1) == "%!" & lines($) == "showpage", name + " is one page");
  box = lines(grep(lines, "%%BoundingBox:"));
  n = evstr(strsplit(stripblanks(part(box, 15:length(box))), " "));
  check(size(n, "*") == 4 & n(3) > 100 & n(4) > 100, name + " has a drawn bounding box: " + box);
end
check(~isfile("u.svg.ps"), "an SVG name is taken as it is");
svg = mgetl("u.svg");
check(grep(svg, "<svg ") <> [] & svg($) == "</svg>", "u.svg is an SVG document");
check(size(grep(svg, "<polygon"), "*") >= size(tri, 1), "every triangle is filled");
exit(0);
