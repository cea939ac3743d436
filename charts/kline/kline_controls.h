// The K-line chart's entry in the toolkit's control factory, apart from the chart's own header
// so that the program's start-up needs nothing else of the chart.
#pragma once

// Puts the chart (and the intraday chart it embeds) into the toolkit's control factory.
void RegisterKLineChartControls();
