// Loads the Velmora toolbox installed in this folder (atomsLoad runs it; exec works too).
exec(get_absolute_file_path("loader.sce") + "etc/velmora.start", -1);
