// The solver inside Scilab: CHOLMOD unless VELMORA_SOLVER names another; nothing of PETSc or MPI is
// loaded into Scilab before PETSc is asked for.
function check(cond, what)
  if ~cond then
    mprintf("FAILED: %s\n", what);
    exit(1);
  end
endfunction

// Whether a library whose file name holds name is loaded into this Scilab.
function m = mapped(name)
  m = grep(mgetl("/proc/self/maps"), "/" + name) <> [];
endfunction

vl_exec("border a(t=0,2*pi){x=cos(t);y=sin(t);}; mesh th = buildmesh(a(40));", "quiet");
problem = "solve(u) { pde(u) -laplace(u) = 1; on(a) u = 0; };";
setenv("VELMORA_SOLVER", "");
vl_exec(problem, "quiet");
[c, t, direct] = getvlResult("u");
check(max(abs(direct - (1 - c(:, 2).^2 - c(:, 3).^2) / 4)) < 0.01, "u is (1 - x^2 - y^2)/4 at the vertices");
check(~mapped("libmpi") & ~mapped("libpetsc") & ~mapped("libvelmora_petsc"), "PETSc or MPI loaded unasked");

setenv("VELMORA_SOLVER", "nope");
try
  vl_exec(problem, "quiet");
  check(%f, "a solver that does not exist");
catch
  why = lasterror();
  check(strindex(strcat(why, " "), "VELMORA_SOLVER names no solver: nope") <> [], "the message: " + strcat(why, " "));
end

setenv("VELMORA_SOLVER", "petsc");
built = %t;
try
  vl_exec(problem, "quiet");
catch
  // A build without PETSc has no solver of that name.
  why = lasterror();
  built = strindex(strcat(why, " "), "names no solver: petsc") == [];
  check(~built, "the PETSc solver: " + strcat(why, " "));
end
if built then
  [c, t, iterative] = getvlResult("u");
  check(max(abs(iterative - direct)) < 1e-8 * max(abs(direct)), "the PETSc answer is the CHOLMOD one");
  check(mapped("libvelmora_petsc"), "PETSc not loaded when asked");
  // Back to CHOLMOD, PETSc staying loaded.
  setenv("VELMORA_SOLVER", "cholmod");
  vl_exec(problem, "quiet");
  [c, t, again] = getvlResult("u");
  check(and(again == direct), "CHOLMOD after PETSc");
end

// A Scilab whose engine has no PETSc library beside it (a copy of the engine alone, found first):
// the toolbox loads and solves, and asking for PETSc is an error that says why.
alone = TMPDIR + "/alone";
mkdir(alone);
check(copyfile(fileparts(VELMORA_LOADER, "path") + "/lib/libvelmora_engine.so", alone), "the copy of the engine");
child = TMPDIR + "/solver_backends.sce";
mputl(["exec(""" + VELMORA_LOADER + """, -1);"
       "vl_exec(""border a(t=0,2*pi){x=cos(t);y=sin(t);}; mesh th = buildmesh(a(20));"", ""quiet"");"
       "vl_exec(""solve(u) { pde(u) -laplace(u) = 1; on(a) u = 0; }; print(""""solved"""");"", ""quiet"");"
       "setenv(""VELMORA_SOLVER"", ""petsc"");"
       "try; vl_exec(""solve(u) { pde(u) -laplace(u) = 1; on(a) u = 0; };"", ""quiet""); catch; mprintf(""%s\n"", strcat(lasterror(), "" "")); end"
       "exit(0);"], child);
[out, status] = unix_g("LD_LIBRARY_PATH=" + alone + " scilab-cli -nwni -nb -f " + child);
check(status == 0, "the child Scilab failed: " + strcat(out, "|"));
check(or(out == "solved"), "the child Scilab solved nothing: " + strcat(out, "|"));
check(grep(out, "The PETSc solver is not available") <> [], "without the PETSc library: " + strcat(out, "|"));
exit(0);
