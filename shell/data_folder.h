// data_folder.h — whether the data folder holds the show's two files, said before anything starts.
#pragma once
#include <string>

// Empty when dir (empty: the current directory) holds readable kwo.dat and kwo.xm; otherwise
// one line, without the program's name, that names the folder and what it lacks.
std::string DataFolderProblem(const std::string& dir);
