// Unloads the Velmora toolbox installed in this folder (atomsQuit runs it when Scilab ends).
exec(get_absolute_file_path("unloader.sce") + "etc/velmora.quit", -1);
