# gnuplot -c walk.gp MEDIANS.csv OUT.svg: the walk's CPU time against the number of processes in
# /proc (the benchmark's and everyone else's), one line for each tool, from the medians that
# bench/summarize writes.
set terminal svg size 720,440 dynamic font "sans,12" background rgb "white"
set output ARG2
set datafile separator ","
set title "One kill-by-name run that matches nothing, on Linux"
set xlabel "processes listed in /proc (median)"
set ylabel "CPU time of the run, ms (median)"
set key top left
set grid
set xrange [0:*]
set yrange [0:*]
plot for [column = 3:7] ARG1 using 2:column with linespoints linewidth 2 pointtype 7 \
  title columnheader(column)
