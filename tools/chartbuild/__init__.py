"""Builds nuclide chart files (nuc.bin) for the nuclide3d viewer from nuclear data."""
