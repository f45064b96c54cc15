#pragma once
// Label texts of the real export yplus_motorBike.csv with the built-in POIs
// (0.1 1 8 20 30 300), full-stop locale. Computed independently of the program
// (double sums in file order, single-precision shares and means, half-up
// rounding of the exact value).

#include <QStringList>

namespace velmora::testdata {

inline const QStringList kMotorBikeLabels{"RowsT=10,351",
                                          "areaTotLab=10.145",
                                          "ypAveLab=321.439",
                                          "ypCellAveLab=359.080",
                                          "ypMaxLab=1,976.800",
                                          "ypMinLab=0.34336",
                                          "numClab(0)=0 (0.0%)",
                                          "numClab(1)=1 (0.0%)",
                                          "numClab(2)=34 (0.3%)",
                                          "numClab(3)=163 (1.6%)",
                                          "numClab(4)=151 (1.5%)",
                                          "numClab(5)=4,890 (47.2%)",
                                          "numClab(6)=5,112 (49.4%)",
                                          "numClab(7)=10,351",
                                          "perSlab(0)=0.0%",
                                          "perSlab(1)=0.0%",
                                          "perSlab(2)=0.4%",
                                          "perSlab(3)=1.7%",
                                          "perSlab(4)=1.7%",
                                          "perSlab(5)=52.6%",
                                          "perSlab(6)=43.6%",
                                          "perSlab(7)=100.0%"};

} // namespace velmora::testdata
