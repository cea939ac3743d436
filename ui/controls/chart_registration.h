// Registers the chart, picture and tag controls with the toolkit's control factory under their
// class names, so that layouts can name them (a layout's <BarChart> is "CBarChartUI").
#pragma once

void RegisterChartControls();
