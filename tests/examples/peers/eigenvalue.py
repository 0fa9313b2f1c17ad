"""Peer for examples/eigenvalue.vl: the smallest eigenvalue of K x = lambda M x (P1 stiffness and
consistent mass, Dirichlet conditions) on the structured n x n triangulation of the unit square, for
n = 20 and 40. The exact eigenvalue of the Laplacian is 2 pi^2; conforming elements give an
upper bound (min-max), so these values lie above it."""
import numpy as np
from p1 import mesh, assemble


def first_eigenvalue(n):
    pts, tris, bnd = mesh(n, n)
    K, M = assemble(pts, tris)
    free = ~bnd
    K, M = K[np.ix_(free, free)], M[np.ix_(free, free)]
    L = np.linalg.cholesky(M)
    Li = np.linalg.inv(L)
    return np.linalg.eigvalsh(Li @ K @ Li.T)[0]


if __name__ == "__main__":
    for n in (20, 40):
        lam = first_eigenvalue(n)
        print(f"n = {n}: first eigenvalue {lam:.8g}, error {lam - 2 * np.pi**2:.6g}")
