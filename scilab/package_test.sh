#!/usr/bin/env bash
# package_test.sh ROOT BUILD WORK: makes the ATOMS package with tools/package, installs it from the
# archive with atomsInstall (offline), loads it with atomsLoad in a fresh scilab-cli, solves a problem
# and runs its tests with test_run, then removes it. HOME is a folder of WORK, so the user's Scilab
# (its SCIHOME, its ATOMS modules) is untouched.
set -euo pipefail
root=$1 build=$2 work=$3
rm -rf "$work" && mkdir -p "$work/home" && cd "$work"
export HOME=$work/home
archive=$("$root/tools/package" "$build" "$work/package" | tail -n 1)
[ -f "$archive" ] || { echo "FAIL: tools/package made no archive"; exit 1; }

# Runs Scilab code in a fresh scilab-cli (or in the Scilab that $scilab names); the code ends with
# exit(0) on success.
scilab=(scilab-cli -nwni)
scilab() {
  printf 'function check(cond, what)\n  if ~cond then mprintf("FAILED: %%s\\n", what); exit(1); end\nendfunction\n' >"$1.sce"
  # An error would leave scilab-cli at its prompt, which ends with status 0 at the end of input.
  printf 'try\n%s\ncatch\n  mprintf("ERROR: %%s\\n", strcat(lasterror(), " "));\n  exit(1);\nend\n' "$2" >>"$1.sce"
  if ! "${scilab[@]}" -nb -noatomsautoload -f "$1.sce" </dev/null >"$1.out" 2>&1; then
    grep -v '^ \|^-- \|^###' "$1.out" | tail -n 60
    echo "FAIL: $1"
    exit 1
  fi
}

scilab install '
atomsSetConfig("offLine", "True");
atomsInstall("'"$archive"'", "user");
check(atomsIsInstalled("velmora"), "velmora is installed");
// ATOMS writes the path with the word SCIHOME for the folder.
path = strsubst(atomsGetInstalledPath("velmora"), "SCIHOME", SCIHOME);
check(strindex(path, "'"$HOME"'") == 1, "installed under the test home: " + path);
check(isfile(path + "/lib/libvelmora_c.so") & isfile(path + "/tests/unit_tests/poisson_disc.tst"), "the package files");
check(isfile(path + "/docs/language.md") & isfile(path + "/examples/poisson_disc.vl"), "the manual and the examples");
exit(0);'

scilab load '
check(~isdef("vl_exec"), "nothing loaded before atomsLoad");
atomsLoad("velmora");
check(atomsIsLoaded("velmora"), "velmora is loaded");
vl_exec("border a(t=0,2*pi){x=cos(t);y=sin(t);}; mesh th = buildmesh(a(40));" + ..
        "solve(u) { pde(u) -laplace(u) = 1; on(a) u = 0; };");
[xy, tri, u] = getvlResult("u");
exact = (1 - xy(:, 2).^2 - xy(:, 3).^2) / 4;
check(max(abs(u - exact)) < 0.01, "u is (1 - x^2 - y^2)/4 at the vertices");
// The libraries in use are the installed ones, not those of the build.
maps = mgetl("/proc/" + string(getpid()) + "/maps");
ours = maps(grep(maps, "libvelmora"));
check(size(ours, "*") > 0, "a Velmora library is mapped");
path = strsubst(atomsGetInstalledPath("velmora"), "SCIHOME", SCIHOME);
check(size(grep(ours, path + "/lib/"), "*") == size(ours, "*"), "mapped from the package: " + strcat(ours, " "));
// The unloader (atomsQuit runs it as Scilab ends) ends the session.
exec(path + "/unloader.sce", -1);
ended = %f;
try
  vl_end();
catch
  ended = strindex(strcat(lasterror(), " "), "vl_end: Syntax analyser already destroyed") == 1;
end
check(ended, "the unloader ended the session");
check(test_run("velmora", [], ["no_check_error_output"]), "test_run on the installed package");
exit(0);'

# With Java and a display, loading adds the help chapter and the demos, and help finds the page.
scilab=(xvfb-run -a scilab -nw)
scilab help '
atomsLoad("velmora");
global %helps demolist
path = strsubst(atomsGetInstalledPath("velmora"), "SCIHOME", SCIHOME);
k = find(%helps(:, 2) == "Velmora");
check(size(k, "*") == 1, "one Velmora help chapter");
check(%helps(k, 1) == path + "/jar", "the chapter is the package jar: " + %helps(k, 1));
k = find(demolist(:, 1) == "Velmora");
check(size(k, "*") == 1, "one Velmora demo entry");
check(demolist(k, 2) == path + "/demos/velmora.dem.gateway.sce", "the demo gateway: " + demolist(k, 2));
exec(demolist(k, 2), -1);
check(size(subdemolist, 1) == 3 & and(isfile(subdemolist(:, 2))), "three demos");
help vl_exec
exec(path + "/unloader.sce", -1);
check(find(%helps(:, 2) == "Velmora") == [], "the unloader takes the help chapter away");
exit(0);'

scilab=(scilab-cli -nwni)
scilab remove '
atomsSetConfig("offLine", "True");
atomsRemove("velmora", "user");
check(~atomsIsInstalled("velmora"), "velmora is removed");
exit(0);'
echo "ok"
