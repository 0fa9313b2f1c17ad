// The Velmora demonstrations, as demo_gui lists them.
function subdemolist = velmoraDemos()
  demopath = get_absolute_file_path("velmora.dem.gateway.sce");
  subdemolist = ["Poisson problem on a disc", "poisson_disc.dem.sce"; ..
                 "A mesh adapted to a solution", "adapted_mesh.dem.sce"; ..
                 "Borders handed in from Scilab", "host_borders.dem.sce"];
  subdemolist(:, 2) = demopath + subdemolist(:, 2);
endfunction
subdemolist = velmoraDemos();
clear velmoraDemos;
