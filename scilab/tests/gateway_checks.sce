// Argument checks of getvlResult, buildMesh and UpdateMesh, and the errors of queries that have no answer.
function check(cond, what)
  if ~cond then
    mprintf("FAILED: %s\n", what);
    exit(1);
  end
endfunction

function msg = failure(code)
  msg = "";
  try
    execstr(code);
  catch
    msg = strcat(lasterror(), ascii(10));
  end
endfunction

function expectError(code, text)
  m = failure(code);
  check(strindex(m, text) <> [], code + " -> " + m);
endfunction

// getvlResult: what each number of outputs needs.
expectError("v = getvlResult(""x"")", "getvlResult: problem when calling get_vl_results.");
expectError("[c, t] = getvlResult(""x"")", "getvlResult: No input parameter needed in this configuration.");
expectError("v = getvlResult()", "getvlResult: You need to specify on which data we get the result.");
expectError("[c, t, v] = getvlResult()", "getvlResult: You need to specify on which data we get the result.");
expectError("v = getvlResult([""x"", ""y""])", "getvlResult: Error, a single string expected.");
vl_exec("number kept = 1;");
expectError("[c, t] = getvlResult()", "getvlResult: problem when calling get_vl_results.");
check(failure("vl_exec(""print(kept);"")") == "", "a refused query keeps the session");

// Coordinate borders: an n x 2 matrix gives n points, a 3 x 3 one 9 / 2 = 4.
sq = [0 0; 2 0; 2 1; 0 1; 0 0];
check(failure("buildMesh(tlist([""b"", ""sq""], list(sq, 1)), ""s"")") == "", "5 x 2 border");
[c, t] = getvlResult();
check(max(c(:, 2)) == 2 & max(c(:, 3)) == 1 & min(c(:, 2:3)) == 0, "the mesh of the 5 x 2 border");
M = matrix([0 1 0 0, 0 0 1 0, 7], 3, 3);
check(failure("buildMesh(tlist([""b"", ""tri""], list(M, 1)), ""s"")") == "", "3 x 3 border");
[c, t] = getvlResult();
check(size(c, 1) == 3 & max(c(:, 2:3)) == 1, "the ninth value of a 3 x 3 border is not a point");
expectError("v = getvlResult(""s"")", "getvlResult: problem when calling get_vl_results.");
expectError("[c, t, v] = getvlResult(""s"")", "getvlResult: problem when calling get_vl_results.");

// Border lists that are refused before anything is built.
expectError("buildMesh(tlist([""b"", ""c""], list(%t, 1)), ""s"")", ..
            "buildMesh: Error: a matrix + int or a velmora expression requested.");
expectError("buildMesh(tlist([""b"", ""c""], list(sq, 1)), [""a"", ""b""])", "buildMesh: Error, a single string expected.");
expectError("buildMesh(tlist([""b"", ""abcdefghijklmnopqrstuvwxy""], list(sq, 1)), ""s"")", ..
            "buildMesh: Error, the border name abcdefghijklmnopqrstuvwxy is longer than 23 characters.");
expectError("buildMesh(list(sq, 1), ""s"")", "buildMesh: Error, argument 1 must be a typed list of borders.");
expectError("buildMesh(tlist([""b"", ""c""], list(""x=t;y=0;"", 0, 1, ""n"", 1)), ""s"")", ..
            "buildMesh: Error, element 4 of the border c must be a real scalar.");
// A border of one point is refused before it reaches the engine.
expectError("buildMesh(tlist([""b"", ""c""], list([0 0], 1)), ""s"")", ..
            "buildMesh: Error, the border c needs at least two distinct points.");
expectError("buildMesh(tlist([""b"", ""c""], list(""x=t;y=; "", 0, 1, 10, 1)), ""s"")", ..
            "buildMesh: Error while putting a border defined by a velmora expression: x=t;y=; .");
// UpdateMesh with an expression border that the last buildMesh did not compile.
check(failure("buildMesh(tlist([""b"", ""sq""], list(sq, 1)), ""s"")") == "", "a mesh again");
expectError("UpdateMesh(tlist([""b"", ""c"", ""sq""], list(""x=t;y=0;"", 0, 1, 5, 1), list(sq, 1)), ""s"")", ..
            "UpdateMesh: Error, the list holds 1 expression borders and the last buildMesh compiled 0.");
check(failure("vl_exec(""number a = 1;"")") == "", "Scilab is still there");
exit(0);
